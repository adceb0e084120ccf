#pragma once
// The window that loads numbered test articles into the printer, and the
// deletion of all articles that the articles menu runs while it stays hidden.
#include "ArticleJobs.h"
#include "FormBase.h"

class CommandLayer;
class Dialogs;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormServArt : public TFormBase {
    Q_OBJECT
public:
    TFormServArt(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    QLabel* LabelOd = nullptr;
    QLineEdit* LEOd = nullptr;
    QLabel* LabelKoliko = nullptr;
    QLineEdit* LEKoliko = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QLabel* PanelMsg = nullptr;

    void FormShow() override;
    void BitBtn1Click();

    // Each runs as a long job with progress and a stop button.
    Articles::FillResult FillArticles(int first, int end);
    // Raises the deletion's message when it cannot leave exactly the placeholder.
    void DeleteAllArticles(bool special);
    void DeepDelete();

private:
    void ShowArticleCount();
    CommandLayer& fp_;
    Dialogs& dialogs_;
};

extern TFormServArt* FormServArt;
