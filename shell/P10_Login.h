#pragma once
// Model selection, shown once at start: the chosen list item becomes FPType.
#include <QDialog>

#include "Http.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class TPanel;

class TFormLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFormLogin(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QComboBox* CBFP = nullptr;
    TPanel* Panel2 = nullptr;  // "OK"
    TPanel* Panel1 = nullptr;  // "Check for updates !"
    // The update check's client: it takes no cookies.
    HttpClient IdHTTP1{HttpClient::Cookies::Refuse};

    void Panel2Click();
    void Panel1Click();
    // Enter: OK; Esc or "0": cancel; other keys go on to the list.
    bool FormKeyPress(char key);

    // Every way of closing the window without choosing (title-bar button
    // included) gives the cancel result.
    void reject() override;
};

extern TFormLogin* FormLogin;
