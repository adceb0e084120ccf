#pragma once
// The articles menu: closing a receipt left open, deleting all articles,
// loading test articles, reading and selling one article, saving the table.
// A hidden spot in the top right corner arms the special deletion
// (Ctrl+Alt+M) until the menu is shown again.
#include "P00_MenuBase.h"

class CommandLayer;
class Dialogs;
class QAction;
class TPanel;

class TFormServMenuArt : public TFormMenuBase {
    Q_OBJECT
public:
    TFormServMenuArt(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    TPanel* LabelSpecDelete = nullptr;
    QAction* ActionSpecDeleteArts = nullptr;

    // The item handlers, in item order.
    void CloseOpenReceipt();
    void DeleteAll();
    void ShowFillWindow();
    void ReadArticle();
    void SellArticle();
    void SaveArticles();

    void FormShow() override;
    void LabelSpecDeleteClick();
    void ActionSpecDeleteArtsExecute();

private:
    void DeleteArticles(bool special);
    // The number typed in FormServInputPLU; false when the window was
    // cancelled or the number is empty.
    bool AskPlu(int& plu, bool& storno);
};

extern TFormServMenuArt* FormServMenuArt;
