#pragma once

#include <QWidget>

class FieldFrame;
class PlainLabel;
class QLineEdit;

// A labelled single-line field of the provider card: the title above a framed field. Its text follows
// the store through setText (which leaves the cursor alone when nothing changed); edits are reported
// with `edited`.
class AIInputField : public QWidget {
    Q_OBJECT
public:
    AIInputField(const QString& title, const QString& placeholder, bool isSecure, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    QLineEdit* lineEdit() const { return m_edit; }
    QString title() const;

Q_SIGNALS:
    void edited(const QString& text);

private:
    PlainLabel* m_title;
    QLineEdit* m_edit = nullptr;
};
