// Stands for Brimvel in the writer leftovers test. "write <target>" saves <target> with the atomic writer and
// stops at the one moment a kill leaves the writer's temporary file under its own name: the bytes are synced
// and linked as "<target>.XXXXXX", about to replace the target. It says "committing" there and waits to be
// killed. "start <preferences file>" sweeps what killed writers left, as a launch does (BrimvelApp).
#include "app/WriterLeftovers.h"
#include "common/AtomicFile.h"
#include "dictation/NoteFiles.h"

#include <QCoreApplication>
#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

namespace {

std::atomic<bool> holdAtRename { false };

} // namespace

// Exported from the program (see writer_leftovers.cmake), so Qt's own rename() comes here first.
extern "C" int rename(const char* from, const char* to)
{
    if (holdAtRename) {
        std::fputs("committing\n", stdout);
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    if (args.at(1) == QStringLiteral("start")) {
        NoteFiles::removeLeftovers();
        WriterLeftovers::remove(args.at(2), processStartTime());
        return 0;
    }
    if (args.at(1) != QStringLiteral("write"))
        return 2;
    AtomicFile file(args.at(2));
    if (!file.open(kOwnerOnly) || !file.write(QByteArray(64 * 1024, 'n')))
        return 1;
    holdAtRename = true;
    file.commit();
    return 1;
}
