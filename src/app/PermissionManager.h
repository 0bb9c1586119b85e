#pragma once

#include <QObject>
#include <functional>

// The two permissions dictation needs and the first-run onboarding flag. On Linux the microphone is
// "granted" when an input device can be opened, and accessibility when the X display offers XTEST
// (synthetic input); neither can be asked of the system, so a request checks again and publishes.
class PermissionManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isMicGranted READ isMicGranted NOTIFY isMicGrantedChanged)
    Q_PROPERTY(bool isAccessibilityGranted READ isAccessibilityGranted NOTIFY isAccessibilityGrantedChanged)
    Q_PROPERTY(bool onboardingCompleted READ onboardingCompleted WRITE setOnboardingCompleted NOTIFY
            onboardingCompletedChanged)
public:
    // The permissions the application built.
    static PermissionManager& shared();
    static void setShared(PermissionManager* permissions);

    // How each state is read; callable from any thread.
    struct Probes {
        std::function<bool()> microphone;
        std::function<bool()> accessibility;
        static Probes standard();
    };
    // Reads accessibility at once and the microphone off the main thread; its answer (and the onboarding's
    // reset when there is no microphone) is published on the main thread.
    explicit PermissionManager(Probes probes = Probes::standard(), QObject* parent = nullptr);

    bool isMicGranted() const { return m_isMicGranted; }
    // True once a microphone check has answered (the first one runs off the main thread at construction).
    bool hasMicAnswer() const { return m_hasMicAnswer; }
    bool isAccessibilityGranted() const { return m_isAccessibilityGranted; }
    bool onboardingCompleted() const { return m_onboardingCompleted; }
    // Every assignment is stored at once under "onboardingCompleted".
    void setOnboardingCompleted(bool on);

    // Reads both states now on the calling (main) thread.
    void checkPermissions();
    // Reads both states on a worker thread and publishes them on the main thread; returns at once.
    void refreshPermissions();
    // Checks the microphone again off the main thread and publishes the answer on the main thread.
    void requestMicPermission();
    // Nothing to prompt for on X11: checks again and publishes, so the onboarding can always go on.
    void requestAccessibilityPermission();
    // Marks the onboarding done, on the main thread.
    void completeOnboarding();

Q_SIGNALS:
    void isMicGrantedChanged();
    void isAccessibilityGrantedChanged();
    void onboardingCompletedChanged();

private:
    void setIsMicGranted(bool on);
    void setIsAccessibilityGranted(bool on);

    Probes m_probes;
    // Checks are numbered as they start; an answer is applied only when no newer one has been, so a slow,
    // stale answer from the background never overwrites a newer one.
    quint64 m_checkGeneration = 0;
    quint64 m_appliedGeneration = 0;
    bool m_isMicGranted = false;
    bool m_hasMicAnswer = false;
    bool m_isAccessibilityGranted = false;
    bool m_onboardingCompleted = false;
};
