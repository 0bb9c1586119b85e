#include "dictation/SpeechTools.h"

#include "common/AppLogger.h"
#include "common/Json.h"
#include "common/NumberText.h"
#include "common/Paths.h"
#include "dictation/ModelStore.h"
#include "dictation/WavFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
const QString kSource = QStringLiteral("Recognition");

bool isSpecialToken(const QString& token)
{
    return token.startsWith(QStringLiteral("[_")) && token.endsWith(QStringLiteral("_]"));
}

TimedWord makeWord(const QString& text, double start, double end)
{
    return TimedWord { text, std::max(start, 0.0), std::max(end, 0.0) };
}

// The words of one whisper segment; `consistent` tells whether their times rise without overlap.
QList<TimedWord> segmentWords(const QJsonArray& tokens, bool& consistent)
{
    QList<TimedWord> words;
    QString current;
    double start = -1;
    double end = -1;
    double maxEnd = -1;
    consistent = true;
    for (const QJsonValue& value : tokens) {
        const QJsonObject token = value.toObject();
        const auto text = Json::string(token, QStringLiteral("text"));
        const auto offsets = Json::object(token, QStringLiteral("offsets"));
        if (!text || !offsets)
            continue;
        const auto from = Json::number(*offsets, QStringLiteral("from"));
        const auto to = Json::number(*offsets, QStringLiteral("to"));
        if (!from || !to)
            continue;
        const QString trimmed = text->trimmed();
        if (trimmed.isEmpty() || isSpecialToken(trimmed))
            continue;
        if (!current.isEmpty() && text->startsWith(QLatin1Char(' '))) {
            words.append(makeWord(current, start, end));
            if (!(end > start && start >= maxEnd && start >= 0 && end >= 0))
                consistent = false;
            maxEnd = std::max(maxEnd, end);
            current = trimmed;
            start = *from / 1000.0;
            end = *to / 1000.0;
        } else if (!current.isEmpty()) {
            current += trimmed;
            end = *to / 1000.0;
        } else {
            current = trimmed;
            start = *from / 1000.0;
            end = *to / 1000.0;
        }
    }
    if (!current.isEmpty()) {
        words.append(makeWord(current, start, end));
        if (start < 0 || end < 0 || end <= start || maxEnd > start)
            consistent = false;
    }
    return words;
}

// Where the tools were looked for, so a log reader can see which folder to fill.
void logSearchedFolders(const QString& resources)
{
    QStringList described;
    for (const QString& folder : Paths::resourcesSearchPath()) {
        QString d = folder;
        if (folder == resources)
            d += QStringLiteral(" (выбрана)");
        else if (!QFileInfo(folder).isDir())
            d += QStringLiteral(" (нет)");
        described << d;
    }
    AppLogger::shared().warn(kSource, QStringLiteral("Папки ресурсов"), described.join(QStringLiteral(", ")));
}

bool allObjects(const QJsonArray& array)
{
    return std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return v.isObject(); });
}

// Starts a tool in a process group of its own (so stop() reaches a wrapper's children too), its standard
// output on `outFd`, no input, standard error discarded. The tool gets SIGKILL when we die, however we
// die: a killed program must not leave a tool running on for minutes, writing into our temporary folder.
// Returns the process id, or -1.
pid_t spawnTool(const char* program, char* const* argv, int outFd)
{
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) {
        // Also here, so the group exists before stop() can signal it, whichever side runs first.
        if (pid > 0)
            ::setpgid(pid, pid);
        return pid;
    }

    // The child of a threaded process: only async-signal-safe calls until exec.
    ::setpgid(0, 0);
    // The death signal follows the thread that forked, which waits for the tool until it ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // We may have died before the line above: then the tool is already an orphan and must not start.
    if (::getppid() != parent)
        ::_exit(127);
    sigset_t none;
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
    for (int sig : { SIGPIPE, SIGINT, SIGTERM, SIGXFSZ })
        ::signal(sig, SIG_DFL);
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int err = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (in < 0 || err < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(outFd, STDOUT_FILENO) < 0
        || ::dup2(err, STDERR_FILENO) < 0)
        ::_exit(127);
    ::execve(program, argv, environ);
    ::_exit(127);
}
} // namespace

SpeechTools::SpeechTools(ModelStore* store)
    : m_store(store)
{
}

ModelStore& SpeechTools::store() const
{
    return m_store ? *m_store : ModelStore::shared();
}

void SpeechTools::stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    // The tool runs in a process group of its own, so a wrapper's children go too.
    if (m_running > 0)
        ::kill(-m_running, SIGKILL);
}

std::optional<SpeechTools::Missing> SpeechTools::check() const
{
    ModelStore& models = store();
    const auto model = models.model(models.activeModelID());
    if (!model)
        return Missing { ToolRun::MissingModel, {} };
    const QString resources = Paths::resourcesDir();
    if (model->isBundled) {
        if (!QFileInfo(resources + QStringLiteral("/transcribe-cli")).isFile())
            return Missing { ToolRun::MissingTool, QStringLiteral("transcribe-cli") };
        const QString modelFile = model->fileName + QStringLiteral(".gguf");
        if (!QFileInfo(resources + QLatin1Char('/') + modelFile).isFile())
            return Missing { ToolRun::MissingModel, modelFile };
        return std::nullopt;
    }
    if (!QFileInfo(resources + QStringLiteral("/whisper-cli")).isFile())
        return Missing { ToolRun::MissingTool, QStringLiteral("whisper-cli") };
    if (!models.localModelPath(model->id))
        return Missing { ToolRun::ModelNotDownloaded, {} };
    return std::nullopt;
}

SpeechTools::ChunkResult SpeechTools::runCLIOnWav(const QString& wavPath)
{
    ModelStore& models = store();
    const auto model = models.model(models.activeModelID());
    if (!model)
        return { {}, {}, ToolRun::MissingModel, {} };
    const QString resources = Paths::resourcesDir();
    if (const auto missing = check()) {
        if (model->isBundled) {
            AppLogger::shared().error(
                kSource, QStringLiteral("transcribe-cli или встроенная модель не найдены в бандле"));
        } else {
            AppLogger::shared().error(kSource,
                QStringLiteral("whisper-cli или модель ") + model->id + QStringLiteral(" не найдены"), model->id);
        }
        if (model->isBundled || missing->status == ToolRun::MissingTool)
            logSearchedFolders(resources);
        return { {}, {}, missing->status, missing->name };
    }

    if (model->isBundled) {
        const QString tool = resources + QStringLiteral("/transcribe-cli");
        const QString modelPath = resources + QLatin1Char('/') + model->fileName + QStringLiteral(".gguf");
        const QString output = runCLIProcess(
            tool, { QStringLiteral("-m"), modelPath, QStringLiteral("--timestamps"), QStringLiteral("word"), wavPath });
        if (output.isEmpty())
            return {};
        const QString text = gigaAMText(output);
        // A chunk that says it heard nothing keeps the words it timed, not that text.
        QList<TimedWord> words = finalizeWords(parseGigaAMTokens(output));
        if (text.isEmpty() || text == toolNoSpeechText())
            return { {}, std::move(words), ToolRun::NoSpeech };
        return { text, std::move(words), ToolRun::Recognised };
    }

    const QString tool = resources + QStringLiteral("/whisper-cli");
    const auto modelPath = models.localModelPath(model->id);
    if (!modelPath)
        return { {}, {}, ToolRun::ModelNotDownloaded, {} };
    // A JSON file left by a tool that was killed must not pass for this run's words.
    const QString jsonPath = wavPath + QStringLiteral(".json");
    if (QFileInfo::exists(jsonPath) && !QFile::remove(jsonPath)) {
        AppLogger::shared().error(
            kSource, QStringLiteral("Не удалось удалить старый whisper JSON"), QFileInfo(jsonPath).fileName());
        return { {}, {}, ToolRun::ToolFailed, {} };
    }
    const QString output = runCLIProcess(tool,
        { QStringLiteral("-m"), *modelPath, QStringLiteral("-f"), wavPath, QStringLiteral("-l"), model->languageCode,
            QStringLiteral("-nt"), QStringLiteral("-ojf") });
    QList<TimedWord> words = readWhisperWords(wavPath); // already finalized; the file is removed either way
    // Its words come from the JSON file even when what it printed cannot be read.
    if (output.isEmpty())
        return { {}, std::move(words), ToolRun::ToolFailed };
    const QString text = whisperText(output);
    return { text, std::move(words), text.isEmpty() ? ToolRun::NoSpeech : ToolRun::Recognised };
}

QString SpeechTools::runCLIProcess(const QString& executable, const QStringList& arguments)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return {};

    const QByteArray program = QFile::encodeName(executable);
    std::vector<QByteArray> encoded;
    encoded.reserve(arguments.size());
    for (const QString& a : arguments)
        encoded.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.constData()));
    for (QByteArray& a : encoded)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    QElapsedTimer timer;
    timer.start();
    pid_t pid = -1;
    {
        std::lock_guard lock(m_mutex);
        if (!m_stopped) {
            pid = spawnTool(program.constData(), argv.data(), fds[1]);
            if (pid > 0)
                m_running = pid;
        }
    }
    ::close(fds[1]);
    if (pid <= 0) {
        ::close(fds[0]);
        return {};
    }

    // Read while the tool runs: a tool that fills the pipe would otherwise wait for us for ever.
    QByteArray output;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            output.append(buffer, n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fds[0]);

    // Wait without reaping first, so stop() can never signal a process id that was already reused.
    siginfo_t info {};
    while (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) { }
    bool stopped = false;
    {
        std::lock_guard lock(m_mutex);
        m_running = 0;
        stopped = m_stopped;
    }
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
    m_toolNs += timer.nsecsElapsed();
    if (stopped)
        return {};

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(output);
    if (decoder.hasError())
        return {};
    return text;
}

QString SpeechTools::whisperText(const QString& output)
{
    QStringList kept;
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('['))
            || trimmed.toLower().startsWith(QStringLiteral("whisper")))
            continue;
        kept.append(trimmed);
    }
    return kept.join(QLatin1Char(' ')).trimmed();
}

QString SpeechTools::gigaAMText(const QString& output)
{
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.startsWith(QStringLiteral("text:")))
            continue;
        const QString rest = trimmed.mid(5).trimmed();
        return rest == QStringLiteral("(empty)") ? QString() : rest;
    }
    return {};
}

QList<TimedWord> SpeechTools::parseGigaAMTokens(const QString& output)
{
    static const QRegularExpression tokenLine(
        QStringLiteral("\\[\\s*([0-9.]+)\\s*->\\s*([0-9.]+)\\]\\s*p=[0-9.eE+-]+\\s*(.+)"),
        QRegularExpression::UseUnicodePropertiesOption);
    if (!tokenLine.isValid())
        return {};

    QList<TimedWord> words;
    QString current;
    double start = -1;
    double lastEnd = -1;
    auto it = tokenLine.globalMatch(output);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (!m.hasCaptured(1) || !m.hasCaptured(2) || !m.hasCaptured(3))
            continue;
        const double from = NumberText::parse(m.capturedView(1)).value_or(-1);
        const double to = NumberText::parse(m.capturedView(2)).value_or(-1);
        QString token = m.captured(3).trimmed();
        if (token.isEmpty() || isSpecialToken(token))
            continue;
        bool startsWord = current.isEmpty();
        if (token.startsWith(QChar(0x2581))) {
            token.remove(0, 1);
            startsWord = true;
        }
        if (startsWord) {
            if (!current.isEmpty())
                words.append(makeWord(current, start, lastEnd));
            current = token;
            start = from;
        } else {
            current += token;
        }
        lastEnd = to;
    }
    if (!current.isEmpty())
        words.append(makeWord(current, start, lastEnd));
    return words;
}

QList<TimedWord> SpeechTools::finalizeWords(QList<TimedWord> words)
{
    for (qsizetype i = 0; i < words.size(); ++i) {
        TimedWord& w = words[i];
        if (i + 1 < words.size()) {
            const double next = words[i + 1].start;
            if (!(next > w.end && w.end > w.start))
                w.end = next;
        }
        if (!(w.end > w.start))
            w.end = w.start + 0.3;
    }
    return words;
}

QList<TimedWord> SpeechTools::interpolateTimings(QList<TimedWord> words, double from, double to)
{
    if (words.size() < 2 || !(from < to))
        return words;
    double total = 0;
    for (const TimedWord& w : words)
        total += std::max<qsizetype>(w.text.size(), 1);
    if (!(total > 0))
        return words;
    double cursor = from;
    double running = 0;
    for (TimedWord& w : words) {
        running += std::max<qsizetype>(w.text.size(), 1);
        const double end = std::max(from + (to - from) * std::min(running / total, 1.0), cursor + 0.001);
        w.start = cursor;
        w.end = end;
        cursor = end;
    }
    return words;
}

double SpeechTools::audioDurationSeconds(const QString& path)
{
    WavReader reader;
    if (!reader.open(path))
        return 0;
    return reader.durationSeconds();
}

QList<TimedWord> SpeechTools::readWhisperWords(const QString& wavPath)
{
    const QString jsonPath = wavPath + QStringLiteral(".json");
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly)) {
        AppLogger::shared().warn(kSource, QStringLiteral("whisper JSON не найден"), QFileInfo(jsonPath).fileName());
        QFile::remove(jsonPath);
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QFile::remove(jsonPath);

    const auto root = Json::parseObject(bytes);
    if (!root)
        return {};
    const auto segments = Json::array(*root, QStringLiteral("transcription"));
    if (!segments || !allObjects(*segments))
        return {};

    const double duration = audioDurationSeconds(wavPath);
    QList<TimedWord> all;
    for (const QJsonValue& value : *segments) {
        const QJsonObject segment = value.toObject();
        const auto tokens = Json::array(segment, QStringLiteral("tokens"));
        if (!tokens || !allObjects(*tokens))
            continue;
        bool consistent = true;
        QList<TimedWord> words = segmentWords(*tokens, consistent);
        if (!consistent && words.size() >= 2) {
            // Times going backwards: spread the segment's words over its own span by their length.
            double spanStart = 0;
            double spanEnd = 0;
            if (const auto offsets = Json::object(segment, QStringLiteral("offsets"))) {
                spanStart = Json::number(*offsets, QStringLiteral("from")).value_or(0) / 1000.0;
                spanEnd = Json::number(*offsets, QStringLiteral("to")).value_or(0) / 1000.0;
            }
            if (duration > 0) {
                spanStart = std::clamp(spanStart, 0.0, duration);
                spanEnd = std::min(spanEnd, duration);
            }
            if (!(spanEnd > spanStart))
                spanEnd = spanStart + 0.3 * double(words.size());
            words = interpolateTimings(words, spanStart, spanEnd);
        }
        all.append(words);
    }
    return finalizeWords(all);
}
