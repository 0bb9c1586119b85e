#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

// The frame every text field of the settings and prompt screens wears: canvas fill, radius 8, a hairline
// outline and 8 px of space around the field, whose own frame and background are turned off. Fields take
// 13 px ink text and accept no drops (a dropped file would become its path as text).
class FieldFrame : public QWidget {
    Q_OBJECT
public:
    explicit FieldFrame(QWidget* field, QWidget* parent = nullptr);

    // A single-line field in its frame; `secure` hides the characters.
    static FieldFrame* lineEdit(const QString& placeholder, bool secure, QLineEdit** field);
    // A multi-line editor in its frame.
    static FieldFrame* textEditor(QPlainTextEdit** editor);

    QWidget* field() const { return m_field; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_field;
};
