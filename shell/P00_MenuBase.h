#pragma once
// The numbered sub-menu: nine items and an exit row, chosen by digit or click.
// A concrete menu sets the caption and declares the items it offers as rows
// of a key table: item number, caption text, handler.
#include <functional>

#include "FormBase.h"

class CommandLayer;
class Dialogs;
class TPanel;

class TFormMenuBase : public TFormBase {
    Q_OBJECT
public:
    // A menu's items reach the printer through fp and show their windows
    // and boxes through dialogs.
    TFormMenuBase(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    // Number panels of items 1..9 (Panel1..Panel8, Panel10), caption panels
    // (Panel1R..Panel9R), and the exit row (Panel12, Panel13).
    TPanel* NumberPanel(int item) const { return number_[item - 1]; }
    TPanel* CaptionPanel(int item) const { return caption_[item - 1]; }

    TPanel* Panel12 = nullptr;
    TPanel* Panel13 = nullptr;

    // Runs the handler of an offered item (1..9), as its digit or a click on
    // its row does; false when the menu does not offer the item.
    bool RunItem(int item);

    // The key handler: "0" closes (Esc too, as in every window), "1".."9"
    // run their item. Returns whether the key was one of these.
    bool FormKeyPress(char key);

protected:
    // Offers item (1..9): its caption panel shows text, its digit and a
    // click on its row run handler. An item not offered shows "X" and does nothing.
    void AddItem(int item, const QString& text, std::function<void()> handler);

    bool PreviewKey(QKeyEvent* e) override;

    // The daily Z report closes the fiscal day and takes a record of the
    // fiscal memory; one digit starts it from two menus. Asked first, with
    // Cancel as the default.
    bool ConfirmDailyReport();

    CommandLayer& fp_;
    Dialogs& dialogs_;

private:
    void PanelClick(TPanel* sender);

    TPanel* number_[9] = {};
    TPanel* caption_[9] = {};
    std::function<void()> handler_[9];
};

extern TFormMenuBase* FormMenuBase;
