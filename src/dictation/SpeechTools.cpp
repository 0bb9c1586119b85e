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
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
const QString kSource = QStringLiteral("Recognition");

QString restoreRawBytes(const QString& text);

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
            words.append(makeWord(restoreRawBytes(current), start, end));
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
        words.append(makeWord(restoreRawBytes(current), start, end));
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
// output on `outFd` and its standard error on `errFd`, no input. When the program cannot be executed, the
// reason (errno) is written to `execFd`, which closes unwritten on a successful exec. The tool gets
// SIGKILL when we die, however we die: a killed program must not leave a tool running on for minutes,
// writing into our temporary folder. Returns the process id, or -1.
pid_t spawnTool(const char* program, char* const* argv, int outFd, int errFd, int execFd)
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
    const auto fail = [execFd] {
        const int reason = errno;
        [[maybe_unused]] const ssize_t written = ::write(execFd, &reason, sizeof reason);
        ::_exit(127);
    };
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
    if (in < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(outFd, STDOUT_FILENO) < 0 || ::dup2(errFd, STDERR_FILENO) < 0)
        fail();
    ::execve(program, argv, environ);
    fail();
    return -1;
}

// How much of a tool's standard error is kept: the end is what tells why it stopped (a model that does not
// load prints hundreds of lines of progress first).
constexpr qsizetype kErrorKeepBytes = 8192;
constexpr int kErrorTailLines = 12;

QString lastLines(const QByteArray& bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    if (lines.size() > kErrorTailLines)
        lines = lines.mid(lines.size() - kErrorTailLines);
    return lines.join(QLatin1Char('\n'));
}

// The command line as a person would type it, for the log.
QString commandLine(const QString& executable, const QStringList& arguments)
{
    QStringList parts { executable };
    parts.append(arguments);
    for (QString& p : parts) {
        if (p.isEmpty() || p.contains(QLatin1Char(' ')) || p.contains(QLatin1Char('\'')))
            p = QLatin1Char('\'') + QString(p).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
    }
    return parts.join(QLatin1Char(' '));
}

// ---- Bytes of whisper's JSON that are not UTF-8 ----
// The tool writes each token's raw bytes, so a letter split across two tokens leaves an invalid sequence in
// each. Such bytes are carried through the parse as private-use characters and put back together when the
// tokens are joined into a word; whatever is still not UTF-8 then becomes U+FFFD.
constexpr char32_t kRawByteBase = 0x10FE00;

// The length of the valid UTF-8 sequence at `p`, or 0.
int validSequenceLength(const unsigned char* p, qsizetype left)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    int n = 0;
    char32_t min = 0;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (left < n)
        return 0;
    char32_t cp = c & (0x7F >> n);
    for (int k = 1; k < n; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

void appendUtf8(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) {
        out.append(char(cp));
    } else if (cp < 0x800) {
        out.append(char(0xC0 | (cp >> 6)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(char(0xE0 | (cp >> 12)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    } else {
        out.append(char(0xF0 | (cp >> 18)));
        out.append(char(0x80 | ((cp >> 12) & 0x3F)));
        out.append(char(0x80 | ((cp >> 6) & 0x3F)));
        out.append(char(0x80 | (cp & 0x3F)));
    }
}

// Valid UTF-8, with each byte of an invalid sequence written as a private-use character.
QByteArray escapeRawBytes(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const int n = validSequenceLength(p + i, size - i);
        if (n == 0)
            break;
        i += n;
    }
    if (i == size)
        return bytes;
    QByteArray out = bytes.left(i);
    out.reserve(size + 64);
    while (i < size) {
        const int n = validSequenceLength(p + i, size - i);
        if (n == 0) {
            appendUtf8(out, kRawByteBase + p[i]);
            ++i;
        } else {
            out.append(bytes.constData() + i, n);
            i += n;
        }
    }
    return out;
}

// Undoes escapeRawBytes on a joined word.
QString restoreRawBytes(const QString& text)
{
    // Every escaped byte's high surrogate is U+DBFF.
    if (!text.contains(QChar(0xDBFF)))
        return text;
    QByteArray bytes;
    for (char32_t cp : text.toUcs4()) {
        if (cp >= kRawByteBase && cp <= kRawByteBase + 0xFF)
            bytes.append(char(cp - kRawByteBase));
        else
            appendUtf8(bytes, cp);
    }
    return QString::fromUtf8(bytes);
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

SpeechTools::Plan SpeechTools::plan() const
{
    ModelStore& models = store();
    Plan p;
    p.model = models.model(models.activeModelID());
    if (!p.model) {
        p.missing = Missing { ToolRun::MissingModel, {} };
        return p;
    }
    p.resources = Paths::resourcesDir();
    const QString& resources = p.resources;
    // A tool file that is there but cannot be run is as good as missing.
    const auto runnable = [](const QString& path) {
        const QFileInfo info(path);
        return info.isFile() && info.isExecutable();
    };
    if (p.model->isBundled) {
        p.tool = resources + QStringLiteral("/transcribe-cli");
        const QString modelFile = p.model->fileName + QStringLiteral(".gguf");
        p.modelPath = resources + QLatin1Char('/') + modelFile;
        if (!runnable(p.tool))
            p.missing = Missing { ToolRun::MissingTool, QStringLiteral("transcribe-cli") };
        else if (!QFileInfo(p.modelPath).isFile())
            p.missing = Missing { ToolRun::MissingModel, modelFile };
        return p;
    }
    p.tool = resources + QStringLiteral("/whisper-cli");
    const auto downloaded = models.localModelPath(p.model->id);
    p.modelPath = downloaded.value_or(QString());
    if (!runnable(p.tool))
        p.missing = Missing { ToolRun::MissingTool, QStringLiteral("whisper-cli") };
    else if (!downloaded)
        p.missing = Missing { ToolRun::ModelNotDownloaded, {} };
    return p;
}

std::optional<SpeechTools::Missing> SpeechTools::check() const
{
    return plan().missing;
}

SpeechTools::ChunkResult SpeechTools::runCLIOnWav(const QString& wavPath)
{
    const Plan p = plan();
    if (p.missing) {
        if (!p.model)
            return { {}, {}, ToolRun::MissingModel, {} };
        const bool toolMissing = p.missing->status == ToolRun::MissingTool;
        if (toolMissing && QFileInfo(p.tool).isFile())
            AppLogger::shared().warn(kSource, QStringLiteral("Инструмент распознавания не исполняемый"), p.tool);
        if (p.model->isBundled) {
            AppLogger::shared().error(
                kSource, QStringLiteral("transcribe-cli или встроенная модель не найдены в папке ресурсов"));
            logSearchedFolders(p.resources);
        } else {
            AppLogger::shared().error(kSource,
                QStringLiteral("whisper-cli или модель ") + p.model->id + QStringLiteral(" не найдены"), p.model->id);
            if (toolMissing)
                logSearchedFolders(p.resources);
        }
        return { {}, {}, p.missing->status, p.missing->name };
    }

    if (p.model->isBundled) {
        const ProcessRun run = runTool(p.tool,
            { QStringLiteral("-m"), p.modelPath, QStringLiteral("--timestamps"), QStringLiteral("word"), wavPath });
        if (run.output.isEmpty())
            return { {}, {}, run.exitedCleanly() ? ToolRun::NoSpeech : ToolRun::ToolFailed };
        const QString text = gigaAMText(run.output);
        // A chunk that says it heard nothing keeps the words it timed, not that text.
        QList<TimedWord> words = finalizeWords(parseGigaAMTokens(run.output));
        if (text.isEmpty() || text == toolNoSpeechText())
            return { {}, std::move(words), ToolRun::NoSpeech };
        return { text, std::move(words), ToolRun::Recognised };
    }

    // A JSON file left by a tool that was killed must not pass for this run's words.
    const QString jsonPath = wavPath + QStringLiteral(".json");
    if (QFileInfo::exists(jsonPath) && !QFile::remove(jsonPath)) {
        AppLogger::shared().error(
            kSource, QStringLiteral("Не удалось удалить старый whisper JSON"), QFileInfo(jsonPath).fileName());
        return { {}, {}, ToolRun::ToolFailed, {} };
    }
    const ProcessRun run = runTool(p.tool,
        { QStringLiteral("-m"), p.modelPath, QStringLiteral("-f"), wavPath, QStringLiteral("-l"), p.model->languageCode,
            QStringLiteral("-nt"), QStringLiteral("-ojf") });
    QList<TimedWord> words = readWhisperWords(wavPath); // already finalized; the file is removed either way
    const QString text = whisperText(run.output);
    if (!text.isEmpty())
        return { text, std::move(words), ToolRun::Recognised };
    // Its words come from the JSON file even when it printed nothing. A clean run that printed nothing
    // heard nothing: on silence the tool finds no segment.
    return { {}, std::move(words), run.exitedCleanly() ? ToolRun::NoSpeech : ToolRun::ToolFailed };
}

SpeechTools::ProcessRun SpeechTools::runTool(const QString& executable, const QStringList& arguments)
{
    ProcessRun run;
    int outPipe[2];
    int errPipe[2];
    int execPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        return run;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return run;
    }
    if (::pipe2(execPipe, O_CLOEXEC) != 0) {
        for (int fd : { outPipe[0], outPipe[1], errPipe[0], errPipe[1] })
            ::close(fd);
        return run;
    }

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
    int forkError = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_stopped) {
            pid = spawnTool(program.constData(), argv.data(), outPipe[1], errPipe[1], execPipe[1]);
            if (pid > 0)
                m_running = pid;
            else
                forkError = errno;
        }
    }
    for (int fd : { outPipe[1], errPipe[1], execPipe[1] })
        ::close(fd);
    if (pid <= 0) {
        for (int fd : { outPipe[0], errPipe[0], execPipe[0] })
            ::close(fd);
        if (forkError != 0)
            AppLogger::shared().error(kSource, QStringLiteral("Не удалось запустить инструмент распознавания"),
                qt_error_string(forkError) + QLatin1Char('\n') + commandLine(executable, arguments));
        run.stopped = forkError == 0;
        return run;
    }

    // Read both outputs while the tool runs: a tool that fills a pipe would otherwise wait for us for ever.
    // Of standard error only the end is kept.
    QByteArray output;
    QByteArray errors;
    char buffer[65536];
    pollfd fds[2] = { { outPipe[0], POLLIN, 0 }, { errPipe[0], POLLIN, 0 } };
    int openPipes = 2;
    while (openPipes > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (pollfd& p : fds) {
            if (p.fd < 0 || p.revents == 0)
                continue;
            const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
            if (n > 0) {
                QByteArray& into = p.fd == outPipe[0] ? output : errors;
                into.append(buffer, n);
                if (&into == &errors && errors.size() > 2 * kErrorKeepBytes)
                    errors.remove(0, errors.size() - kErrorKeepBytes);
            } else if (n == 0 || errno != EINTR) {
                ::close(p.fd);
                p.fd = -1;
                --openPipes;
            }
        }
    }
    for (const pollfd& p : fds) {
        if (p.fd >= 0)
            ::close(p.fd);
    }
    int execError = 0;
    const bool execFailed = ::read(execPipe[0], &execError, sizeof execError) == ssize_t(sizeof execError);
    ::close(execPipe[0]);

    // Wait without reaping first, so stop() can never signal a process id that was already reused.
    siginfo_t info {};
    while (::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) { }
    {
        std::lock_guard lock(m_mutex);
        m_running = 0;
        run.stopped = m_stopped;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    m_toolNs += timer.nsecsElapsed();
    if (run.stopped)
        return run;

    run.started = !execFailed;
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.signal = WTERMSIG(status);
    // The tools write their tokens' raw bytes: one that is not UTF-8 costs a replacement character, not
    // the chunk.
    run.output = QString::fromUtf8(output);
    run.errorTail = lastLines(errors.right(kErrorKeepBytes));

    if (!run.exitedCleanly()) {
        QString how;
        if (execFailed)
            how = QStringLiteral("не запустился: ") + qt_error_string(execError);
        else if (run.signal != 0)
            how = QStringLiteral("сигнал ") + QString::number(run.signal);
        else
            how = QStringLiteral("код выхода ") + QString::number(run.exitCode);
        QString details = how + QLatin1Char('\n') + commandLine(executable, arguments);
        if (!run.errorTail.isEmpty())
            details += QLatin1Char('\n') + run.errorTail;
        AppLogger::shared().error(kSource, QStringLiteral("Инструмент распознавания завершился с ошибкой"), details);
    }
    return run;
}

QString SpeechTools::runCLIProcess(const QString& executable, const QStringList& arguments)
{
    ProcessRun run = runTool(executable, arguments);
    return run.stopped ? QString() : std::move(run.output);
}

QString SpeechTools::whisperText(const QString& output)
{
    // With "-nt" the tool prints a chunk's speech as one line and its own log on standard error; a log line
    // that does reach standard output reads "whisper_<function>: …". Speech may begin with "Whisper".
    static const QRegularExpression logLine(
        QStringLiteral("^whisper_\\w*\\s*:"), QRegularExpression::CaseInsensitiveOption);
    // The recogniser's markers ("[BLANK_AUDIO]", "[MUSIC]"): every one at the start of a line, and each one
    // that stands alone between blanks elsewhere. The speech around them stays.
    static const QRegularExpression leadingMarkers(QStringLiteral("^(?:\\s*\\[[^\\[\\]\\n]*\\])+"));
    static const QRegularExpression standaloneMarker(QStringLiteral("(?:^|\\s+)\\[[^\\[\\]\\n]*\\](?=\\s|$)"));
    QStringList kept;
    const QStringList lines = output.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || logLine.match(trimmed).hasMatch())
            continue;
        trimmed.remove(leadingMarkers);
        trimmed.remove(standaloneMarker);
        trimmed = trimmed.trimmed();
        if (!trimmed.isEmpty())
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

    // A byte that is not UTF-8 (half a letter split between two tokens) would make the whole file unreadable.
    const auto root = Json::parseObject(escapeRawBytes(bytes));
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
