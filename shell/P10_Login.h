#pragma once
// Model selection, shown once at start: the chosen list item becomes FPType.
#include "FormBase.h"
#include "Http.h"

class CommandLayer;
class Dialogs;
class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class TPanel;

class TFormLogin : public TFormBase {
    Q_OBJECT
public:
    TFormLogin(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QComboBox* CBFP = nullptr;
    TPanel* Panel2 = nullptr;  // "OK"
    TPanel* Panel1 = nullptr;  // "Check for updates !"
    QPushButton* ButtonFind = nullptr;  // "Pronađi štampač"
    QPushButton* ButtonBook = nullptr;  // "Servisna knjiga", without a printer
    // "GTP uskoro: N štampača" when printers of the book are overdue or due
    // within 7 days; hidden otherwise. Nothing pops up by itself.
    QLabel* LabelDue = nullptr;
    // The port of the printer the search found and the technician took;
    // empty: the configured port stays.
    QString FoundPort;
    // The update check's client: it takes no cookies.
    HttpClient IdHTTP1{HttpClient::Cookies::Refuse};

    void Panel2Click();
    void Panel1Click();
    // Searches the serial ports for a printer; the one the technician takes
    // gives FoundPort and, when its letters are known, the model in CBFP.
    void FindPrinter();
    // The service book's window.
    void OpenBook();
    // Counts the printers due within 7 days into LabelDue.
    void CountDue();
    // Enter: OK; "0": cancel (Esc too, as in every window); other keys go on to the list.
    bool FormKeyPress(char key);

    // Every way of closing the window without choosing (title-bar button
    // and Esc included) gives the cancel result.
    void reject() override;

protected:
    bool PreviewKey(QKeyEvent* e) override;

private:
    Dialogs& dialogs_;
};

extern TFormLogin* FormLogin;
