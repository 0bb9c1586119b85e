/*
 * Runs the two probes and publishes their answers as properties. Background checks copy the probes
 * to a pool thread and post the answer back to the main thread, where the fields change and the
 * signals are emitted. checkPermissions() and refreshPermissions() share a counter with the first
 * microphone check, so their late answers can be told from newer ones.
 */
#include "app/PermissionManager.h"

#include "common/Preferences.h"
#include "common/SharedInstance.h"
#include "platform/pulse/PulseSources.h"
#include "platform/x11/X11Connection.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

PermissionManager::Probes PermissionManager::Probes::standard()
{
    return { [] { return PulseSources::shared().defaultSourceIsInput(); },
        [] {
            // Each call makes its own connection object, so calls on different threads share none.
            X11Connection x;
            return x.hasXTest();
        } };
}

PermissionManager& PermissionManager::shared()
{
    return SharedInstance<PermissionManager>::registered("PermissionManager");
}

void PermissionManager::setShared(PermissionManager* permissions)
{
    SharedInstance<PermissionManager>::set(permissions);
}

PermissionManager::PermissionManager(Probes probes, QObject* parent)
    : QObject(parent)
    , m_probes(std::move(probes))
    , m_onboardingCompleted(Preferences::shared().get(PreferenceKeys::onboardingCompleted))
{
    setIsAccessibilityGranted(m_probes.accessibility());
    // The sound server is asked off the main thread: its connect may take a while. Without a microphone
    // the onboarding is shown again at this start.
    QPointer<PermissionManager> self(this);
    // The worker gets a copy of the probe because the manager may be gone before it runs.
    const auto probe = m_probes.microphone;
    const quint64 generation = ++m_checkGeneration;
    QThreadPool::globalInstance()->start([self, probe, generation] {
        const bool mic = probe();
        // Posted to the application object, not to the manager, which the main thread may delete
        // while the probe runs. The QPointer is then tested on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, mic, generation] {
                if (!self)
                    return;
                // If this check is number 1 and checkPermissions() has meanwhile applied number 2,
                // the late answer is dropped.
                if (generation > self->m_appliedGeneration) {
                    self->m_appliedGeneration = generation;
                    self->setIsMicGranted(mic);
                }
                if (!mic)
                    self->setOnboardingCompleted(false);
            },
            Qt::QueuedConnection);
    });
}

void PermissionManager::setOnboardingCompleted(bool on)
{
    // Stored before the signal, so a slot sees the new value in both the field and the
    // preferences. An equal value is written and signalled too.
    m_onboardingCompleted = on;
    Preferences::shared().set(PreferenceKeys::onboardingCompleted, on);
    Q_EMIT onboardingCompletedChanged();
}

void PermissionManager::checkPermissions()
{
    // Taking and applying the number in one step outdates the numbered checks still running. The
    // microphone probe then blocks the caller until it answers.
    m_appliedGeneration = ++m_checkGeneration;
    setIsMicGranted(m_probes.microphone());
    setIsAccessibilityGranted(m_probes.accessibility());
}

void PermissionManager::refreshPermissions()
{
    QPointer<PermissionManager> self(this);
    const Probes probes = m_probes;
    // Numbered at the start, not at the answer: if check 4 answers before check 3, the result of 3
    // is ignored.
    const quint64 generation = ++m_checkGeneration;
    QThreadPool::globalInstance()->start([self, probes, generation] {
        const bool mic = probes.microphone();
        const bool ax = probes.accessibility();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, mic, ax, generation] {
                if (!self || generation <= self->m_appliedGeneration)
                    return;
                self->m_appliedGeneration = generation;
                self->setIsMicGranted(mic);
                self->setIsAccessibilityGranted(ax);
            },
            Qt::QueuedConnection);
    });
}

void PermissionManager::requestMicPermission()
{
    QPointer<PermissionManager> self(this);
    const auto probe = m_probes.microphone;
    QThreadPool::globalInstance()->start([self, probe] {
        const bool mic = probe();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, mic] {
                if (self)
                    self->setIsMicGranted(mic);
            },
            Qt::QueuedConnection);
    });
}

void PermissionManager::requestAccessibilityPermission()
{
    refreshPermissions();
}

void PermissionManager::completeOnboarding()
{
    QPointer<PermissionManager> self(this);
    // Queued even when called on the main thread, so onboardingCompleted() still returns the old
    // value right after this call.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->setOnboardingCompleted(true);
        },
        Qt::QueuedConnection);
}

void PermissionManager::setIsMicGranted(bool on)
{
    m_isMicGranted = on;
    // Set before the signal, so a slot can already tell a real "no" from no answer yet.
    m_hasMicAnswer = true;
    Q_EMIT isMicGrantedChanged();
}

void PermissionManager::setIsAccessibilityGranted(bool on)
{
    m_isAccessibilityGranted = on;
    Q_EMIT isAccessibilityGrantedChanged();
}
