#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// The product's own server: the AI service, the token check and the site's pages share its host. Its
// address is a build setting (BRIMVEL_SERVER_URL) that the environment variable of the same name
// overrides; an empty address means no server is configured, and then nothing is ever sent to one.
namespace ProductServer {

// The base address without trailing slashes; nullopt when none is configured.
std::optional<QString> baseAddress();
bool isConfigured();
// The base address followed by `path` (which starts with "/"); nullopt without a server.
std::optional<QString> address(const QString& path);

// "/api/v1": where the AI service lives.
QString aiBasePath();
// "/api/v1/auth/verify": the account token check.
QString verifyPath();
// The login page of the product's site; an empty URL without a server.
QUrl loginURL();

} // namespace ProductServer
