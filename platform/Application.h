#pragma once
// The application object. An exception that escapes an event handler is
// shown in the standard error box and the program goes on.
#include <QApplication>

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
