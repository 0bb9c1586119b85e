#pragma once

#include <QDialog>
#include <functional>

class QAbstractButton;
class QUrl;

// The About sheet: the icon, the name and version, what the program does, what it runs on, the links
// this build has addresses for (repository, site, support, releases) and the licence, and "Закрыть".
// Links open with the desktop's handler and leave the sheet open.
class AboutView : public QDialog {
    Q_OBJECT
public:
    AboutView(std::function<void(const QUrl&)> openUrl, QWidget* parent = nullptr);

    // "v" followed by the application's version, or "v" alone.
    static QString currentVersionStr();
    // For tests: the link buttons shown, in order (repository, site, support, releases, licence), and the
    // close button.
    QList<QAbstractButton*> linkButtons() const { return m_links; }
    QAbstractButton* closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(const QUrl&)> m_openUrl;
    QList<QAbstractButton*> m_links;
    QAbstractButton* m_close;
};
