#pragma once

#include "interface/main_window/model/WordAlignment.h"

#include <QMetaType>
#include <QRect>
#include <QUuid>

// A passage selected in the shown note's transcript: the note, the range (UTF-16 units of the note's
// text), where it stands on the screen, the note's whole text and the selected text.
struct NoteSelection {
    QUuid noteID;
    WordAlignment::Range range;
    QRect screenRect;
    QString fullText;
    QString selectedText;

    bool operator==(const NoteSelection& other) const = default;
};

Q_DECLARE_METATYPE(NoteSelection)
