/*
 * Keeps a list of guarded pointers to audio sinks, and stops and deletes those still alive when
 * the application quits.
 */
#include "platform/AudioOutputs.h"

#include <QAudioSink>
#include <QCoreApplication>
#include <QList>
#include <QPointer>

namespace {

QList<QPointer<QAudioSink>>& sinks()
{
    static auto* list = new QList<QPointer<QAudioSink>>;
    return *list;
}

} // namespace

namespace AudioOutputs {

void closeAtQuit(QAudioSink* sink)
{
    // The static initialiser runs once, so later calls only add to the list.
    static const bool hooked = [] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, [] { closeAll(); });
        qAddPostRoutine(closeAll);
        return true;
    }();
    Q_UNUSED(hooked);
    sinks().removeAll(nullptr);
    sinks().append(sink);
}

void closeAll()
{
    // Emptying the list first means a second run, from the post routine after aboutToQuit, finds
    // nothing to do.
    const QList<QPointer<QAudioSink>> live = std::exchange(sinks(), {});
    for (const QPointer<QAudioSink>& sink : live) {
        if (!sink)
            continue;
        sink->stop();
        delete sink.data();
    }
}

} // namespace AudioOutputs
