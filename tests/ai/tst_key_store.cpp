/*
 * Checks that secrets end up in the desktop keychain and nowhere else, in two modes chosen by one
 * environment variable. The slots run in the order written and share the process-wide preferences
 * and, where there is one, the keychain, so the first two take out what they put in. The last slot
 * goes through the two stores built on top of the keychain, lets them go, builds one of them anew
 * as a restart would, and then searches the files on disk for the raw bytes of both secrets.
 */
#include "AITestSupport.h"
#include "ai/AIProviderStore.h"
#include "ai/AIService.h"
#include "ai/AccountStore.h"
#include "ai/KeyStore.h"
#include "common/AppLogger.h"
#include "common/Preferences.h"

#include <QTest>

// Runs twice: with the Secret Service of a private, unlocked gnome-keyring, and with no session bus at
// all (BRIMVEL_EXPECT_NO_KEYRING), where nothing may be stored anywhere.
class TstKeyStore : public QObject {
    Q_OBJECT

    const bool m_noKeyring = qEnvironmentVariableIsSet("BRIMVEL_EXPECT_NO_KEYRING");

private Q_SLOTS:
    void initTestCase()
    {
        // The account store checks a stored token; there is no server to ask here.
        qputenv("BRIMVEL_SERVER_URL", "");
    }

    void savedAndReadBack()
    {
        if (m_noKeyring)
            QSKIP("needs the Secret Service");
        // The keychain has to start without this item. A failed QCOMPARE leaves the slot at once,
        // skipping the remove below, so a keyring kept from a failed run would fail here too.
        QCOMPARE(KeyStore::get(QStringLiteral("ai.apiKey")), std::nullopt);
        QCOMPARE(KeyStore::set(QStringLiteral("sk-проба 1"), QStringLiteral("ai.apiKey")), KeyStore::Status::Ok);
        QCOMPARE(KeyStore::get(QStringLiteral("ai.apiKey")), QStringLiteral("sk-проба 1"));
        QCOMPARE(KeyStore::set(QStringLiteral("sk-2"), QStringLiteral("ai.apiKey")), KeyStore::Status::Ok);
        QCOMPARE(KeyStore::get(QStringLiteral("ai.apiKey")), QStringLiteral("sk-2"));
        // Another name is another item: storing ai.apiKey must not make account.token readable.
        QCOMPARE(KeyStore::get(QStringLiteral("account.token")), std::nullopt);

        QCOMPARE(KeyStore::remove(QStringLiteral("ai.apiKey")), KeyStore::Status::Ok);
        QCOMPARE(KeyStore::get(QStringLiteral("ai.apiKey")), std::nullopt);
        // An absent item is no error.
        QCOMPARE(KeyStore::remove(QStringLiteral("ai.apiKey")), KeyStore::Status::Ok);
    }

    void oldPreferenceMovesIntoTheKeychain()
    {
        Preferences& prefs = Preferences::shared();
        // The old place is a preference named "keystore." plus the item name. Nothing is written
        // to the keychain first, so get alone has to find the value there.
        prefs.setValue(QStringLiteral("keystore.account.token"), QStringLiteral("legacy-token"));
        QCOMPARE(KeyStore::get(QStringLiteral("account.token")), QStringLiteral("legacy-token"));
        if (m_noKeyring) {
            // The keychain could not take it: the only copy stays where it was.
            QCOMPARE(prefs.string(QStringLiteral("keystore.account.token")), QStringLiteral("legacy-token"));
            // No move took the preference out in this mode, and it would outlive the slot.
            prefs.remove(QStringLiteral("keystore.account.token"));
            return;
        }
        // The preference is gone, so the second get cannot be answered from it.
        QVERIFY(!prefs.contains(QStringLiteral("keystore.account.token")));
        QCOMPARE(KeyStore::get(QStringLiteral("account.token")), QStringLiteral("legacy-token"));
        QCOMPARE(KeyStore::remove(QStringLiteral("account.token")), KeyStore::Status::Ok);
    }

    void secretsNeverReachAFile()
    {
        const QByteArray apiKey = "sk-never-on-disk-4711";
        const QByteArray token = "token-never-on-disk-0815";
        AIService service { AIService::Limits() };
        {
            // Both stores live in this inner block and are destroyed before the restart below,
            // which therefore cannot reuse what they held in memory. The service is declared
            // outside because the restarted store needs it as well.
            AIProviderStore providers(Preferences::shared(), service, [] { return QString(); });
            providers.setApiKey(QString::fromLatin1(apiKey));
            AccountStore account;
            account.loadStoredToken();
            account.save(QString::fromLatin1(token));
            QCOMPARE(providers.apiKey(), QString::fromLatin1(apiKey));
            QCOMPARE(account.token(), QString::fromLatin1(token));
            if (m_noKeyring) {
                // Kept for this run only, and the user is told why.
                QCOMPARE(providers.keychainError(),
                    QStringLiteral("Хранилище паролей (Secret Service) недоступно: значение не сохранено"));
                QCOMPARE(account.keychainError(), providers.keychainError());
                QCOMPARE(
                    KeyStore::set(QStringLiteral("x"), QStringLiteral("ai.apiKey")), KeyStore::Status::NoSecretService);
            } else {
                QVERIFY(providers.keychainError().isEmpty());
                QVERIFY(account.keychainError().isEmpty());
            }
        }
        // A restart finds them in the keychain only.
        AIProviderStore restarted(Preferences::shared(), service, [] { return QString(); });
        restarted.loadStoredKey();
        // Without a keychain the key was gone with the first store, so an empty string is
        // expected.
        QCOMPARE(restarted.apiKey(), m_noKeyring ? QString() : QString::fromLatin1(apiKey));

        // Log lines and preferences may still be on their way to disk. Both are pushed out before
        // the search, or a secret written late would be missed.
        AppLogger::shared().waitForWrites();
        Preferences::shared().flush();
        QVERIFY(QFileInfo::exists(Preferences::shared().filePath()));
        QCOMPARE(filesContaining(apiKey), QStringList());
        QCOMPARE(filesContaining(token), QStringList());
    }
};

// Creates a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(TstKeyStore)
#include "tst_key_store.moc"
