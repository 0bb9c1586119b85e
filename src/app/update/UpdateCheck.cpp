/*
 * Holds the update decisions that need no network or stored state: which version is newer, what a
 * feed answer offers and how progress reads. The controller parses an answer, compares its tag
 * with the running version and publishes the release if it is newer. Parsing checks only the form
 * of the asset's address; whether its host is acceptable is decided separately by
 * ReleaseFeed::isAcceptableAssetUrl.
 */
#include "app/update/UpdateCheck.h"

#include "app/update/ReleaseFeed.h"
#include "common/Json.h"
#include "common/NumberText.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>
#include <cmath>
#include <limits>

namespace UpdateCheck {

namespace {

    // Parts become numbers so that 1.10 ranks above 1.9, which a text comparison would reverse.
    QList<qint64> versionParts(QString v)
    {
        v.remove(QLatin1Char('v'));
        QList<qint64> out;
        for (const QString& part : v.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
            bool ok = false;
            const qint64 n = part.toLongLong(&ok, 10);
            if (ok)
                out.append(n);
        }
        return out;
    }

} // namespace

int compareVersions(const QString& a, const QString& b)
{
    const QList<qint64> pa = versionParts(a);
    const QList<qint64> pb = versionParts(b);
    const qsizetype n = qMax(pa.size(), pb.size());
    // For "1.2" against "1.2.1" the third place compares 0 with 1 and gives -1.
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 x = i < pa.size() ? pa[i] : 0;
        const qint64 y = i < pb.size() ? pb[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

QString codenameOf(const QString& releaseName)
{
    // Splitting keeps empty parts, so the list has at least one entry and last() is valid even for
    // an empty name.
    return releaseName.split(QLatin1Char(' ')).last().toUpper();
}

std::optional<Release> parseLatestRelease(const QByteArray& body)
{
    const auto o = Json::parseObject(body);
    if (!o)
        return std::nullopt;
    const auto tag = Json::string(*o, QStringLiteral("tag_name"));
    const auto name = Json::string(*o, QStringLiteral("name"));
    const auto assets = Json::array(*o, QStringLiteral("assets"));
    if (!tag || !name || !assets)
        return std::nullopt;
    for (const QJsonValue& v : *assets) {
        if (!v.isObject())
            continue;
        const QJsonObject asset = v.toObject();
        const auto assetName = Json::string(asset, QStringLiteral("name"));
        if (!assetName || !assetName->endsWith(ReleaseFeed::assetSuffix()))
            continue;
        // The first matching asset decides, as the feed lists them.
        const auto address = Json::string(asset, QStringLiteral("browser_download_url"));
        if (!address)
            return std::nullopt;
        const QUrl url(*address, QUrl::StrictMode);
        if (!url.isValid() || url.isRelative() || url.host().isEmpty())
            return std::nullopt;
        // A missing or different digest leaves this empty without failing the parse; the release
        // is still offered, but the controller refuses the finished download.
        QString sha;
        if (const auto digest = Json::string(asset, QStringLiteral("digest"))) {
            static const QRegularExpression re(QStringLiteral("^sha256:([0-9A-Fa-f]{64})$"));
            const auto m = re.match(*digest);
            // Lower case matters: the controller compares this with toHex() output as plain text.
            if (m.hasMatch())
                sha = m.captured(1).toLower();
        }
        // Zero means unknown, and the controller then applies its own largest size. Values such as
        // 0, -3 or 1.5 stay at zero.
        qint64 size = 0;
        // Past 2^53 a double no longer holds whole numbers: such a size is kept as the largest, and refused.
        if (const auto bytes = Json::number(asset, QStringLiteral("size"));
            bytes && *bytes >= 1 && *bytes == std::floor(*bytes))
            size = *bytes < 9.0e15 ? qint64(*bytes) : std::numeric_limits<qint64>::max();
        return Release { *tag, codenameOf(*name), *address, sha, size };
    }
    return std::nullopt;
}

QString progressText(qint64 written, qint64 expected)
{
    // Also covers the -1 Qt reports for an unknown total; the controller then leaves the previous
    // text standing.
    if (expected < 1)
        return {};
    // Integer division rounds down, so 199 of 200 bytes reads 99% and 100% waits for the last
    // byte.
    const qint64 percent = written * 100 / expected;
    return QCoreApplication::translate("Brimvel", "%1 / %2 МБ (%3%)")
        .arg(NumberText::fixed(double(written) / 1048576.0, 0), NumberText::fixed(double(expected) / 1048576.0, 0))
        .arg(percent);
}

} // namespace UpdateCheck
