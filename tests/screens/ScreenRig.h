#pragma once

#include "ai/AIProviderStore.h"
#include "ai/AIService.h"
#include "ai/AccountStore.h"
#include "app/HotKeySettings.h"
#include "app/LanguageSettings.h"
#include "app/NativeHotKeyManager.h"
#include "app/PermissionManager.h"
#include "common/AppLogger.h"
#include "common/Preferences.h"
#include "dictation/AudioCapture.h"
#include "dictation/MicrophoneStore.h"
#include "dictation/ModelStore.h"
#include "platform/test/TestHotKeyBackend.h"
#include "screens/ScreenStores.h"
#include "support/RecordingReporter.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <atomic>
#include <memory>

// The stores the secondary screens need, each the real class over test parts: a hot-key back end
// that grabs nothing (or the real X11 one), a device table for the microphones, permission answers
// the test sets, a language choice whose relaunch is counted, and a log in memory.
struct ScreenRig {
    std::shared_ptr<std::atomic<bool>> micGranted = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<std::atomic<bool>> axGranted = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<QList<MicrophoneDevice>> devices = std::make_shared<QList<MicrophoneDevice>>();
    std::shared_ptr<RecordingReporter> reports = std::make_shared<RecordingReporter>();
    int relaunches = 0;
    QList<QUrl> opened;

    std::unique_ptr<AudioCapture> engine;
    std::unique_ptr<NativeHotKeyManager> hotKeyManager;
    std::unique_ptr<HotKeySettings> hotKey;
    std::unique_ptr<MicrophoneStore> microphones;
    std::unique_ptr<PermissionManager> permissions;
    std::unique_ptr<LanguageSettings> language;
    std::unique_ptr<ModelStore> models;
    std::unique_ptr<AppLogger> logger;
    std::unique_ptr<AIService> aiService;
    std::unique_ptr<AccountStore> account;
    std::unique_ptr<AIProviderStore> aiProvider;

    explicit ScreenRig(std::unique_ptr<HotKeyBackend> backend = std::make_unique<TestHotKeyBackend>(),
        QList<RecognitionModel> catalogue = ModelStore::catalog())
    {
        engine = std::make_unique<AudioCapture>();
        hotKeyManager = std::make_unique<NativeHotKeyManager>(std::move(backend), *reports);
        hotKey = std::make_unique<HotKeySettings>(*hotKeyManager);
        auto table = devices;
        microphones = std::make_unique<MicrophoneStore>(MicrophoneStore::Backend { [table] { return *table; },
            [table]() -> std::optional<QString> {
                if (table->isEmpty())
                    return std::nullopt;
                return table->first().uid;
            } });
        auto mic = micGranted;
        auto ax = axGranted;
        permissions = std::make_unique<PermissionManager>(
            PermissionManager::Probes { [mic] { return mic->load(); }, [ax] { return ax->load(); } });
        // Its launch-time microphone check answers from the thread pool: settled here, so a test that
        // changes the answers afterwards never gets the old one late.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        language = std::make_unique<LanguageSettings>(Preferences::shared(), [this] { ++relaunches; });
        models = std::make_unique<ModelStore>(std::move(catalogue));
        logger = std::make_unique<AppLogger>(QString());
        // The AI stores start empty: nothing is read from the keychain until a test asks for it.
        aiService = std::make_unique<AIService>(AIService::Limits());
        account = std::make_unique<AccountStore>();
        AccountStore* accountStore = account.get();
        aiProvider = std::make_unique<AIProviderStore>(
            Preferences::shared(), *aiService, [accountStore] { return accountStore->token(); });
    }
    ~ScreenRig()
    {
        hotKey.reset();
        engine->flushHistory();
    }

    ScreenStores stores()
    {
        return { engine.get(), microphones.get(), permissions.get(), language.get(), models.get(), hotKey.get(),
            logger.get(), [this](const QUrl& url) { opened << url; }, aiProvider.get(), account.get(),
            [this](const QString& path, std::function<void(bool)> done) {
                opened << QUrl::fromLocalFile(path);
                done(true);
            } };
    }
};
