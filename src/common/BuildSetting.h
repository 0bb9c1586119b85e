#pragma once

#include <QString>
#include <QtGlobal>

// An address the build can set (BRIMVEL_SERVER_URL, BRIMVEL_SITE_URL …): its environment variable when that is
// set (an empty one clears the built-in value), else the value built in; trimmed, without trailing slashes.
// Empty when neither sets it.
inline QString addressSetting(const char* env, const char* builtIn)
{
    QString value = (qEnvironmentVariableIsSet(env) ? qEnvironmentVariable(env) : QString::fromUtf8(builtIn)).trimmed();
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    return value;
}
