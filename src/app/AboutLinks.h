#pragma once

#include <QString>
#include <QUrl>

// The addresses and the version text of the About sheet and the onboarding. Each outside address is a
// build setting with an environment override and is empty by default: a link that is not set is not shown.
namespace AboutLinks {

// "v" followed by the application's version; "v" alone when it has none.
QString versionText(const QString& version);
// The project's page beside the release feed (for an "api." host the site beside it); empty without a feed.
QUrl repository();
// Its releases page; empty without a feed.
QUrl releases();
// BRIMVEL_SITE_URL, else the product server's address; empty when neither is set.
QUrl site();
// BRIMVEL_SUPPORT_URL (a web or mailto: address); empty when not set.
QUrl support();
// The licence and the privacy note the onboarding asks the user to accept: the site's pages when a site
// is set, else the documents shipped with the program (empty when those are missing too).
QUrl licence();
QUrl privacyPolicy();
// The licence shipped with the program, whatever the site; empty when the file is missing.
QUrl licenceFile();

} // namespace AboutLinks
