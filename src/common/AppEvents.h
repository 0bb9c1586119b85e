#pragma once

#include <QObject>
#include <QUuid>

// The in-app notifications: one signal per name. Emitted and received on the main thread.
class AppEvents : public QObject {
    Q_OBJECT
public:
    static AppEvents& shared();

Q_SIGNALS:
    void autoSelectNote(const QUuid& noteId);       // "AutoSelectNote"
    void openAboutModal();                          // "OpenAboutModal"
    void toggleTranscriptSearch();                  // "ToggleTranscriptSearch"
    void findNextInTranscript();                    // "FindNextInTranscript"
    void findPreviousInTranscript();                // "FindPreviousInTranscript"
    void scrollToAccount();                         // "ScrollToAccount"
};
