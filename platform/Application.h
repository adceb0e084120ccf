#pragma once
// The application object. An exception that escapes an event handler is
// shown in the standard error box and the program goes on.
#include <QApplication>

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // How many event deliveries are under way, one within another: 1 in a
    // handler called from the event loop, more when that handler runs a
    // nested loop or processes events itself. 0 outside any delivery.
    static int EventDepth();
};
