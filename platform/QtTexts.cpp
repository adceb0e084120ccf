/*
 * Gives a fixed set of Qt's own strings Serbian Latin wording. SerbianQtTexts looks each request
 * up in a table by context and source text, and returns empty when nothing matches, so Qt keeps
 * its own text. InstallSerbianQtTexts creates one translator, with the application object as its
 * parent, and installs it.
 */
#include "QtTexts.h"

#include <QCoreApplication>
#include <cstring>

namespace {

// Context and source must match Qt's strings exactly, including the & mnemonic marker; the Serbian
// text is decoded from UTF-8 on return.
struct TextRow {
    const char* context;
    const char* source;
    const char* serbian;  // UTF-8
};

// The same word in another context needs a row of its own, as the QLineEdit and QWidgetTextControl
// rows show.
const TextRow texts[] = {
    {"QFileDialog", "Look in:", "Traži u:"},
    {"QFileDialog", "File name:", "Naziv fajla:"},
    {"QFileDialog", "Files of type:", "Tip fajla:"},
    {"QFileDialog", "&Open", "&Otvori"},
    {"QFileDialog", "Open", "Otvori"},
    {"QFileDialog", "Back", "Nazad"},
    {"QFileDialog", "Forward", "Napred"},
    {"QFileDialog", "Parent Directory", "Nadređeni direktorijum"},
    {"QFileDialog", "Create New Folder", "Novi direktorijum"},
    {"QFileDialog", "List View", "Lista"},
    {"QFileDialog", "Detail View", "Detalji"},
    {"QFileDialog", "Show &hidden files", "Prikaži &skrivene fajlove"},
    {"QFileDialog", "&New Folder", "&Novi direktorijum"},
    {"QFileDialog", "&Rename", "&Preimenuj"},
    {"QFileDialog", "&Delete", "&Obriši"},
    {"QFileDialog", "All Files (*)", "Svi fajlovi (*)"},
    {"QFileDialog", "My Computer", "Računar"},
    {"QFileDialog", "Recent Places", "Skorašnja mesta"},
    {"QFileSystemModel", "Name", "Naziv"},
    {"QFileSystemModel", "Size", "Veličina"},
    {"QFileSystemModel", "Type", "Tip"},
    {"QFileSystemModel", "Date Modified", "Izmenjen"},
    {"QFileSystemModel", "My Computer", "Računar"},
    {"QFileSystemModel", "Computer", "Računar"},
    {"QLineEdit", "&Undo", "&Poništi"},
    {"QLineEdit", "&Redo", "&Ponovi"},
    {"QLineEdit", "Cu&t", "&Iseci"},
    {"QLineEdit", "&Copy", "&Kopiraj"},
    {"QLineEdit", "&Paste", "&Nalepi"},
    {"QLineEdit", "Delete", "Obriši"},
    {"QLineEdit", "Select All", "Izaberi sve"},
    {"QWidgetTextControl", "&Undo", "&Poništi"},
    {"QWidgetTextControl", "&Redo", "&Ponovi"},
    {"QWidgetTextControl", "Cu&t", "&Iseci"},
    {"QWidgetTextControl", "&Copy", "&Kopiraj"},
    {"QWidgetTextControl", "&Paste", "&Nalepi"},
    {"QWidgetTextControl", "Delete", "Obriši"},
    {"QWidgetTextControl", "Select All", "Izaberi sve"},
    // Standard buttons of Qt's own dialogs (the print dialog); the tool's
    // own "OK" and "Cancel" buttons are plain buttons and keep their words.
    {"QPlatformTheme", "OK", "U redu"},
    {"QPlatformTheme", "Cancel", "Odustani"},
    {"QPlatformTheme", "Close", "Zatvori"},
};

}  // namespace

// Disambiguation and plural count are ignored, so a source text gets one Serbian word for every
// use in its context; the lookup scans the 41 rows in order.
QString SerbianQtTexts::translate(const char* context, const char* sourceText, const char*, int) const
{
    if (!context || !sourceText)
        return QString();
    for (const TextRow& row : texts)
        if (std::strcmp(row.context, context) == 0 && std::strcmp(row.source, sourceText) == 0)
            return QString::fromUtf8(row.serbian);
    return QString();  // Qt's own text
}

void InstallSerbianQtTexts()
{
    // Keeps a second call from installing a second translator.
    static SerbianQtTexts* installed = nullptr;
    if (installed)
        return;
    installed = new SerbianQtTexts(QCoreApplication::instance());
    QCoreApplication::installTranslator(installed);
}
