#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

// Plain file access for tests and benchmarks: setting up files as another program (or an older version, or a
// crash) would have left them, and reading back what the code wrote. Deliberately not the atomic writer.
namespace TestFiles {

// The file's bytes, or empty when it cannot be read.
inline QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the file with `bytes`; fails the running test when it cannot.
inline void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY2(
        f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path + QStringLiteral(": ") + f.errorString()));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace TestFiles
