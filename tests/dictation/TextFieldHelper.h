#pragma once

#include "platform/ActiveWindow.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

// The "other application" of the delivery tests: a window with a text field (tests/support/textfield)
// that writes what it holds to a file. start() returns once its window is the active one.
class TextFieldHelper {
public:
    explicit TextFieldHelper(const QString& name)
        : m_output(m_dir.filePath(name + QStringLiteral(".txt")))
    {
    }
    ~TextFieldHelper()
    {
        m_process.kill();
        m_process.waitForFinished(3000);
    }

    bool start(
        const QStringList& extraArgs = {}, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        return startProgram(qEnvironmentVariable("BRIMVEL_TEST_TEXTFIELD"), extraArgs, env);
    }

    // Another program that takes "--output FILE" (the GTK entry runs as a /usr/bin/python3 script).
    bool startProgram(const QString& program, const QStringList& extraArgs = {},
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
    {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, extraArgs + QStringList { QStringLiteral("--output"), m_output });
        if (!m_process.waitForStarted(5000))
            return false;
        return QTest::qWaitFor(
            [&] {
                const auto active = ActiveWindow::current();
                if (!active || active->pid != m_process.processId() || !QFile::exists(m_output))
                    return false;
                m_window = *active;
                return true;
            },
            10000);
    }

    QString text() const { return textIn(m_output); }
    // What the field held last, read from its file; usable from any thread, also once the helper is gone.
    static QString textIn(const QString& outputFile)
    {
        QFile f(outputFile);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll());
    }
    const QString& outputFile() const { return m_output; }
    const ActiveWindow& window() const { return m_window; }

private:
    QTemporaryDir m_dir;
    QString m_output;
    QProcess m_process;
    ActiveWindow m_window;
};
