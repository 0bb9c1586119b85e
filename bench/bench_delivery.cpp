// Time from pasteToActiveApp to the text being present in another application's field, for 40 and
// 500 Cyrillic characters, through the clipboard and by direct typing. Needs an X display with a
// window manager and the test text field; run it as
//   BRIMVEL_TEST_WM=build/tests/brimvel_test_wm tests/support/with-services wm --
//     build/bench/bench_delivery build/tests/brimvel_test_textfield
#include "dictation/AudioCapture.h"
#include "dictation/TextDelivery.h"
#include "platform/ActiveWindow.h"
#include "platform/PlatformServices.h"
#include "support/RecordingFeedback.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// A file that is missing or can't be opened gives a null string, and isEmpty() counts that as
// empty too, so callers can poll without a case of their own.
QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Polls on the calling thread and runs its event loop between checks, so work queued there goes on
// during the wait. The condition is tested before the clock, so one that already holds returns
// true even with a timeout of 0. With no events pending the loop spins instead of sleeping, which
// keeps the measured times fine-grained.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2 || qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "usage: with-services wm -- bench_delivery <brimvel_test_textfield>\n");
        return 2;
    }
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("field.txt"));
    QProcess helper;
    helper.start(QString::fromLocal8Bit(argv[1]), { QStringLiteral("--output"), output });
    if (!helper.waitForStarted(5000))
        return 1;
    std::optional<ActiveWindow> target;
    if (!waitFor(
            [&] {
                // The window last seen stays in target and is what deliver() gets later. The
                // process id keeps out another window that still has the focus.
                target = ActiveWindow::current();
                return target && target->pid == helper.processId() && QFile::exists(output);
            },
            10000)) {
        std::fprintf(stderr, "the text field did not become active\n");
        return 1;
    }

    RecordingFeedback feedback;
    const std::unique_ptr<PlatformServices> platform = PlatformServices::create(PlatformServices::Kind::X11);
    // The engine holds plain pointers to feedback and platform, so both are declared before it and
    // destroyed after it.
    AudioCapture engine({ .feedback = &feedback, .platform = platform.get() });
    // One line per finished delivery: a direct-input job counts once its keyboard map is given back.
    const auto reports = [&feedback] { return int(feedback.reports.lines.size()); };
    const QString sentence = QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю. ");

    std::printf("%-10s %6s %10s %10s %10s\n", "path", "chars", "median ms", "min ms", "max ms");
    for (const bool clipboard : { true, false }) {
        engine.setCopyTranscriptionEnabled(clipboard);
        for (const int length : { 40, 500 }) {
            // The division rounds down, hence the extra copy. The sentence has 58 characters: 40
            // takes one copy, and 500 takes 8 + 1 = 9 copies, 522 characters cut to 500.
            QString text = sentence.repeated(length / sentence.size() + 1).left(length).trimmed();
            // Trimming drops a space left at the cut, so the text is padded back to the exact
            // length.
            while (text.size() < length)
                text += QStringLiteral("ж");
            const QString expected = text + QLatin1Char(' ');
            QList<double> times;
            for (int run = 0; run < 5; ++run) {
                // Empties the field after the previous run. xdotool may exit before the field has
                // handled the keys, so the output file is polled as well.
                QProcess::execute(QStringLiteral("xdotool"),
                    { QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace") });
                waitFor([&] { return readAll(output).isEmpty(); }, 5000);
                // Counted before the delivery starts, so a report that comes while the text is
                // still awaited isn't missed.
                const int before = reports();
                QElapsedTimer t;
                t.start();
                engine.delivery().deliver(target, text);
                // The whole text is compared, so a partly typed one doesn't stop the clock.
                if (!waitFor([&] { return readAll(output) == expected; }, 20000)) {
                    std::fprintf(stderr, "text did not arrive (%s, %d): got %d characters\n",
                        clipboard ? "clipboard" : "direct", length, int(readAll(output).size()));
                    return 1;
                }
                times << t.nsecsElapsed() / 1e6;
                // Comes after the time is taken, so this wait isn't part of the result.
                waitFor([&] { return reports() > before; }, 20000);
            }
            // With five sorted times, index 2 is the median and the two ends are the minimum and
            // maximum.
            std::sort(times.begin(), times.end());
            std::printf("%-10s %6d %10.1f %10.1f %10.1f\n", clipboard ? "clipboard" : "direct", length, times[2],
                times.first(), times.last());
        }
    }
    helper.kill();
    helper.waitForFinished();
    return 0;
}
