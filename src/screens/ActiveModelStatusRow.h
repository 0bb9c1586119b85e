#pragma once

#include <QWidget>

class ModelStore;
class PlainLabel;
class QHBoxLayout;
class QProgressBar;
class UIOutlineButton;

// The active recognition model's download row: nothing for a built-in or unknown model; otherwise the
// model's name and size with a progress bar, the status and "Отмена" while it downloads, "Удалить"
// once installed, and "Скачать" when its file is missing. Rebuilt from the store on every change.
class ActiveModelStatusRow : public QWidget {
    Q_OBJECT
public:
    enum class Shows { Nothing, Downloading, Installed, Download };

    explicit ActiveModelStatusRow(ModelStore& models, QWidget* parent = nullptr);

    Shows shows() const { return m_shows; }
    QString statusText() const;
    QProgressBar* progressBar() const { return m_progress; }
    UIOutlineButton* actionButton() const;

private:
    void refresh();

    ModelStore& m_models;
    Shows m_shows = Shows::Nothing;
    QString m_modelId;
    PlainLabel* m_name;
    PlainLabel* m_size;
    QProgressBar* m_progress;
    PlainLabel* m_status;
    UIOutlineButton* m_cancel;
    UIOutlineButton* m_remove;
    UIOutlineButton* m_download;
};
