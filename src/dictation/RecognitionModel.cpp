/*
 * Builds the model entries afresh on every call; the Whisper ones take their download address from
 * the repository base as it is at that moment, the built-in Russian one has none.
 */
#include "dictation/RecognitionModel.h"

#include <QCoreApplication>

namespace {
std::optional<QUrl> repositoryFile(const QString& fileName)
{
    QString base = RecognitionModel::repositoryBaseURL();
    // One slash must join base and name: "models//" is cut to "models", then gives "models/x.bin".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (base.isEmpty())
        return std::nullopt;
    return QUrl(base + QLatin1Char('/') + fileName);
}
} // namespace

QString RecognitionModel::repositoryBaseURL()
{
    // Set but empty still counts as set: it overrides the build setting and leaves the Whisper
    // models without a download address.
    if (qEnvironmentVariableIsSet("BRIMVEL_MODEL_REPOSITORY_URL"))
        return qEnvironmentVariable("BRIMVEL_MODEL_REPOSITORY_URL");
    return QStringLiteral(BRIMVEL_MODEL_REPOSITORY_URL);
}

RecognitionModel RecognitionModel::russianGigaAM()
{
    return { QStringLiteral("ru_giga"), QString::fromLatin1(QT_TRANSLATE_NOOP("Brimvel", "RecognitionModel.Russian")),
        QStringLiteral("GigaAM"), QStringLiteral("ru"), QStringLiteral("gigaam"), true, 273, std::nullopt };
}

RecognitionModel RecognitionModel::englishTurbo()
{
    const QString file = QStringLiteral("ggml-large-v3-turbo-q8_0.bin");
    // The address takes part in ==, so entries built under different bases compare unequal.
    return { QStringLiteral("en_turbo"),
        QString::fromLatin1(QT_TRANSLATE_NOOP("Brimvel", "RecognitionModel.EnglishTurbo")),
        QStringLiteral("Whisper Large-v3 Turbo"), QStringLiteral("en"), file, false, 820, repositoryFile(file) };
}

RecognitionModel RecognitionModel::englishMedium()
{
    const QString file = QStringLiteral("ggml-medium-q5_0.bin");
    return { QStringLiteral("en_medium"),
        QString::fromLatin1(QT_TRANSLATE_NOOP("Brimvel", "RecognitionModel.EnglishMedium")),
        QStringLiteral("Whisper Medium (Q5)"), QStringLiteral("en"), file, false, 510, repositoryFile(file) };
}
