#pragma once

#include <QIdentityProxyModel>

class QFileDialog;

// Qt's file dialog writes sizes ("7 bytes") and dates in the system's locale, whatever language the
// interface speaks. Between the dialog and its file system model, this rewrites those two columns in the
// interface language (the default locale); every other column, and sorting, stay the model's.
class FileDialogLocaleModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit FileDialogLocaleModel(QObject* parent = nullptr);

    // Gives one of Qt's file dialogs the interface language: this model and the entry kinds' names.
    static void applyTo(QFileDialog* dialog);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
