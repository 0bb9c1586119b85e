/*
 * Puts a title label over a framed line edit and carries text in and out of it. Typing leads to
 * edited but setText does not, because QLineEdit emits textEdited for user edits alone, so an
 * owner can push text in without hearing it back.
 */
#include "screens/AIInputField.h"

#include "common/Palette.h"
#include "interface/kit/PlainLabel.h"
#include "screens/FieldFrame.h"
#include "screens/SettingsParts.h"

#include <QLineEdit>
#include <QVBoxLayout>

AIInputField::AIInputField(const QString& title, const QString& placeholder, bool isSecure, QWidget* parent)
    : QWidget(parent)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    m_title = SettingsParts::label(title, 11, QFont::Medium, Palette::uiMidGray());
    v->addWidget(m_title);
    // lineEdit hands the inner edit back through m_edit, so the connect must come after it.
    v->addWidget(FieldFrame::lineEdit(placeholder, isSecure, &m_edit));
    connect(m_edit, &QLineEdit::textEdited, this, &AIInputField::edited);
}

void AIInputField::setText(const QString& text)
{
    if (m_edit->text() != text)
        m_edit->setText(text);
}

QString AIInputField::text() const
{
    return m_edit->text();
}

QString AIInputField::title() const
{
    return m_title->text();
}
