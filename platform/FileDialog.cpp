/*
 * Builds the program's modal file chooser. ChooseFile opens the dialog in the folder StartFolder
 * picks and chooses the native or toolkit dialog by platform. It sets open or save mode and
 * Serbian labels, then returns the first path selected.
 */
#include "FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QStandardPaths>

#include "TextFiles.h"

namespace {

// The files folder, or Documents before the tool has made it: never the
// installation folder, where a user may not write.
QString StartFolder()
{
    const QString files = FilesDir();
    if (QDir(files).exists())
        return files;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation gives an empty string when no Documents folder is known, and the home
    // folder is used in that case.
    return documents.isEmpty() ? QDir::homePath() : documents;
}

}  // namespace

QString ChooseFile(QWidget* parent, const QString& title, const QString& filter, bool save,
                   const QString& defaultSuffix)
{
    QFileDialog dialog(parent, title, StartFolder(), filter);
    // Only the "windows" platform plugin keeps the native dialog; on any other platform the
    // toolkit's own dialog is forced, so the labels set below are the ones shown.
    if (QGuiApplication::platformName() != QLatin1String("windows"))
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
    // value(0) gives an empty string when the selection list is empty, so an accepted dialog
    // without a file returns the same as a cancel.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}
