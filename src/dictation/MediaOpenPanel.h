#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

// The open panel of the import. The engine has no widgets: the interface installs the real panel at
// start-up and tests install their own. Main thread.
class MediaOpenPanel {
public:
    // Runs the panel modally with the given file filter; returns the chosen files in the panel's order,
    // or nothing when the user cancelled.
    using Chooser = std::function<QList<QUrl>(const QString& nameFilter)>;

    static void setChooser(Chooser chooser);
    // Nothing when no panel is installed.
    static QList<QUrl> choose();
};
