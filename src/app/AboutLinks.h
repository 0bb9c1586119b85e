#pragma once

#include <QString>
#include <QUrl>

// The addresses and the version text of the About sheet. The repository is the one the update check
// reads its releases from; the site is the product server's host.
namespace AboutLinks {

// "v" followed by the application's version; "v" alone when it has none.
QString versionText(const QString& version);
QUrl repository();
QUrl releases();
QUrl site();
QUrl support();
// The onboarding's two documents on the product server; empty without a server.
QUrl licence();
QUrl privacyPolicy();

} // namespace AboutLinks
