#pragma once
// The main window: model choice at first showing, the numbered main menu,
// and the resources the whole tool shares (the serial port, the HTTP client).
#include <QWidget>
#include <functional>

#include "Http.h"
#include "RoutedPort.h"

class CommandLayer;
class Dialogs;
class QDialog;
class QKeyEvent;
class TPanel;

class TFormMainTivalo : public QWidget {
    Q_OBJECT
public:
    TFormMainTivalo(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);
    ~TFormMainTivalo() override;

    // Index of the chosen model (FPModels), set once when first shown.
    int FPType = 0;

    RoutedPort ComPortFiskal;
    HttpClient IdHTTP1;

    TPanel* Panel[11] = {};  // Panel[1]..Panel[10]: the item panels
    TPanel* PanelFP = nullptr;
    TPanel* Panel11 = nullptr;
    TPanel* Panel12 = nullptr;
    TPanel* Panel13 = nullptr;
    TPanel* Panel14 = nullptr;
    TPanel* Label1 = nullptr;
    TPanel* LabelMail = nullptr;
    TPanel* LabelWeb = nullptr;

    void FormShow();
    // The main menu; returns whether the key was one of its keys.
    bool FormKeyPress(char key);
    void PanelClick(TPanel* sender);
    void LabelMailClick();
    void LabelWebClick(TPanel* sender);
    // Connects to and identifies the printer after the port was reopened.
    void IdentifyFP();
    // Gathers, logs and posts the diagnostic report (after identification and fiscalization).
    void FPDiag();

    // The window a menu key opens ('2', '3', '5'..'9', and '4' on FP-600;
    // 'K', the service book, which needs no printer, taken in either case).
    // The windows register here as they are created.
    void BindKey(char key, std::function<QDialog*()> window);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void ShowBound(char key);
    void ReopenPort();

    CommandLayer& fp_;
    Dialogs& dialogs_;
    bool shown_ = false;
    std::function<QDialog*()> keyWindow_[10];
    std::function<QDialog*()> bookWindow_;
};

extern TFormMainTivalo* FormMainTivalo;

// The printer model chosen at start (FPType of the main window); 0 without one.
int ChosenModelType();
