#pragma once

#include "ai/AIResultSession.h"

#include <QDialog>
#include <QMap>
#include <QUrl>
#include <functional>

class AIMarkdownView;
class AIThinkingOrb;
class LuxurySoundSynth;
class QAbstractButton;
class QLabel;
class QStackedWidget;

// The sheet of one AI action: on first showing it takes the cached answer for the same note, template,
// scope and text, or asks the model, showing the thinking orb meanwhile. The answer is rendered from
// Markdown (beside the selected passage for a selection) and can replace the selection or the note, be
// inserted below it, become a new note, or be copied. An empty answer cannot be applied, and the
// selection is replaced only while the note still holds the selected passage where it was; either
// refusal is told in the sheet, which stays open. Closing the sheet leaves a request in flight to finish
// into the cache.
class AIResultSheet : public QDialog {
    Q_OBJECT
public:
    struct Services {
        AIResultSession::Services session;
        LuxurySoundSynth* sounds = nullptr; // null: the shared synthesizer
        std::function<void(const QUrl&)> openUrl; // the answer's http and https links
    };

    AIResultSheet(const AIActionRequest& request, const Services& services,
        std::function<void(const QUuid&)> onOpenNewNote, QWidget* parent = nullptr);

    // Makes sheets over `services`, in the shape the note pane asks for them.
    static std::function<QDialog*(const AIActionRequest&, std::function<void(const QUuid&)>, QWidget*)> factory(
        const Services& services);

    AIResultSession& session() { return m_session; }
    const AIActionRequest& request() const { return m_session.request(); }

    // What the footer's and the copy button's clicks do.
    void apply(AIResultSession::Action action);
    void copy();
    bool isCopied() const { return m_copied; }

    // The error phase's text for an error.
    static QString errorMessage(const AIError& error);
    // The text of an apply button.
    static QString actionTitle(AIResultSession::Action action);

    // For tests: the sheet's parts.
    QAbstractButton* closeButton() const { return m_closeButton; }
    QWidget* cacheBar() const { return m_cacheBar; }
    QAbstractButton* regenerateButton() const { return m_regenerate; }
    QAbstractButton* retryButton() const { return m_retry; }
    QAbstractButton* applyButton(AIResultSession::Action action) const { return m_applyButtons.value(action); }
    QAbstractButton* copyButton() const { return m_copyButton; }
    QLabel* errorLabel() const { return m_errorLabel; }
    QLabel* applyErrorLabel() const { return m_applyError; }
    QWidget* footer() const { return m_footer; }
    AIThinkingOrb* orb() const { return m_orb; }
    AIMarkdownView* resultView() const { return m_resultView; }
    AIMarkdownView* sourceView() const { return m_sourceView; } // the selected passage; null for a whole note
    QWidget* currentContent() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildHeader(class QVBoxLayout* column);
    QWidget* buildLoadingPage();
    QWidget* buildErrorPage();
    QWidget* buildDonePage();
    void buildFooter(class QVBoxLayout* column);
    void refresh();
    void setCopied(bool copied);
    LuxurySoundSynth& sounds() const;

    AIResultSession m_session;
    Services m_services;
    std::function<void(const QUuid&)> m_onOpenNewNote;
    bool m_ran = false;
    bool m_copied = false;
    AIResultSession::Phase m_shownPhase = AIResultSession::Phase::Loading;

    QAbstractButton* m_closeButton = nullptr;
    QWidget* m_cacheBar = nullptr;
    QAbstractButton* m_regenerate = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_loadingPage = nullptr;
    class QVBoxLayout* m_loadingColumn = nullptr;
    AIThinkingOrb* m_orb = nullptr;
    QWidget* m_errorPage = nullptr;
    QLabel* m_errorLabel = nullptr;
    QAbstractButton* m_retry = nullptr;
    QWidget* m_donePage = nullptr;
    AIMarkdownView* m_resultView = nullptr;
    AIMarkdownView* m_sourceView = nullptr;
    QWidget* m_footerDivider = nullptr;
    QWidget* m_footer = nullptr;
    QLabel* m_applyError = nullptr;
    QMap<AIResultSession::Action, QAbstractButton*> m_applyButtons;
    QAbstractButton* m_copyButton = nullptr;
};
