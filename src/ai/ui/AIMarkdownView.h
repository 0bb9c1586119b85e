#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>

class QTextBrowser;

// An answer (or the selected passage) rendered from Markdown in the result sheet: a scrolling, selectable
// text on the sidebar colour, corners of radius 16 with a hairline outline, the text 14 px regular in ink,
// padded 14. A click on an http or https link hands the address to `openUrl`; other links are plain text.
class AIMarkdownView : public QWidget {
    Q_OBJECT
public:
    explicit AIMarkdownView(std::function<void(const QUrl&)> openUrl, QWidget* parent = nullptr);

    void setMarkdown(const QString& markdown);
    QString markdown() const { return m_markdown; }
    QTextBrowser* textBrowser() const { return m_browser; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void render();

    std::function<void(const QUrl&)> m_openUrl;
    QTextBrowser* m_browser;
    QString m_markdown;
};
