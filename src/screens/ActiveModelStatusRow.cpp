/*
 * Keeps one settings row in step with the active recognition model's file and offers the action
 * that fits its state. The constructor builds the labels, the progress bar and the three buttons
 * once; refresh() then reads the store, picks a state and shows or hides the parts to match.
 * Clicks go straight to the store, and the row redraws when the store reports a change. The state
 * in m_shows also decides which button actionButton() returns.
 */
#include "screens/ActiveModelStatusRow.h"

#include "dictation/ModelStore.h"
#include "interface/kit/PlainLabel.h"
#include "interface/kit/UIOutlineButton.h"
#include "screens/SettingsParts.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace SettingsParts;

ActiveModelStatusRow::ActiveModelStatusRow(ModelStore& models, QWidget* parent)
    : QWidget(parent)
    , m_models(models)
{
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 4, 0, 4);
    m_name = rowTitle(QString());
    m_size = rowSubtitle(QString());
    h->addWidget(titleStack(m_name, m_size), 1, Qt::AlignVCenter);
    m_progress = new QProgressBar;
    // A thousand steps for a fraction from 0 to 1, so the bar can move by a tenth of a percent.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(90, 6);
    h->addWidget(m_progress, 0, Qt::AlignVCenter);
    m_status = rowSubtitle(QString());
    h->addWidget(m_status, 0, Qt::AlignVCenter);
    m_cancel = new UIOutlineButton(QCoreApplication::translate("Brimvel", "Отмена"));
    m_remove = new UIOutlineButton(QCoreApplication::translate("Brimvel", "Удалить"));
    m_download = new UIOutlineButton(QCoreApplication::translate("Brimvel", "Скачать"));
    for (auto* b : { m_cancel, m_remove, m_download })
        h->addWidget(b, 0, Qt::AlignVCenter);

    // Each button acts on the model the row showed when it was drawn.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_models.cancel(); });
    connect(m_remove, &QAbstractButton::clicked, this, [this] { m_models.remove(m_modelId); });
    connect(m_download, &QAbstractButton::clicked, this, [this] { m_models.download(m_modelId); });
    connect(&m_models, &ModelStore::changed, this, &ActiveModelStatusRow::refresh);
    refresh();
}

UIOutlineButton* ActiveModelStatusRow::actionButton() const
{
    switch (m_shows) {
    case Shows::Downloading:
        return m_cancel;
    case Shows::Installed:
        return m_remove;
    case Shows::Download:
        return m_download;
    case Shows::Nothing:
        break;
    }
    return nullptr;
}

QString ActiveModelStatusRow::statusText() const
{
    // isVisibleTo() tells whether the label would show if the row did, so the answer holds while
    // the window is closed. In the Download state the label still has text but is hidden, and the
    // result is empty.
    return m_status->isVisibleTo(this) ? m_status->text() : QString();
}

void ActiveModelStatusRow::refresh()
{
    const auto model = m_models.model(m_models.activeModelID());
    // The id is cleared along with hiding the row, so none is left over from an earlier model.
    if (!model || model->isBundled) {
        m_shows = Shows::Nothing;
        m_modelId.clear();
        hide();
        return;
    }
    m_modelId = model->id;
    // The stored name serves as the translation key; with no translation, translate() returns it
    // unchanged.
    m_name->setText(QCoreApplication::translate("Brimvel", model->name.toUtf8().constData()));
    m_size->setText(QCoreApplication::translate("Brimvel", "%1 МБ — Apple Metal").arg(model->sizeMB));
    // The download check comes first, so a model being fetched shows as downloading whatever
    // isDownloaded() says. A download of another model does not count here.
    if (m_models.downloadingID() == model->id)
        m_shows = Shows::Downloading;
    else if (m_models.isDownloaded(model->id))
        m_shows = Shows::Installed;
    else
        m_shows = Shows::Download;

    m_progress->setVisible(m_shows == Shows::Downloading);
    // Clamped before scaling: 0.4256 becomes 426, and 1.2 becomes 1000 instead of falling outside
    // the bar's range.
    m_progress->setValue(qRound(qBound(0.0, m_models.downloadProgress(), 1.0) * 1000));
    m_cancel->setVisible(m_shows == Shows::Downloading);
    m_remove->setVisible(m_shows == Shows::Installed);
    m_download->setVisible(m_shows == Shows::Download);
    m_status->setVisible(m_shows != Shows::Download);
    if (m_shows == Shows::Downloading)
        m_status->setText(QCoreApplication::translate("Brimvel", m_models.downloadStatus().toUtf8().constData()));
    else
        m_status->setText(QCoreApplication::translate("Brimvel", "RecognitionModel.Installed"));
    // Undoes the hide() of an earlier refresh that had nothing to show.
    show();
}
