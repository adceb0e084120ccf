#include "FileDialog.h"

#include <QFileDialog>

QString ChooseFile(QWidget* parent, const QString& title, const QString& filter, bool save,
                   const QString& defaultSuffix)
{
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (!defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(defaultSuffix);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Traži u:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Naziv fajla:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Tip fajla:"));
    dialog.setLabelText(QFileDialog::Accept, save ? QStringLiteral("Sačuvaj") : QStringLiteral("Otvori"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Odustani"));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}
