/*
 * Wraps each event delivery: a counter tracks how deeply deliveries nest, and a std::exception
 * from a handler is shown in the error box and the event is reported as unhandled.
 */
#include "Application.h"

#include <exception>

#include "Dialogs.h"

namespace {
int eventDepth = 0;
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

int GuardedApplication::EventDepth()
{
    return eventDepth;
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    // The destructor lowers the count even when an exception leaves the delivery.
    struct Delivery {
        Delivery() { ++eventDepth; }
        ~Delivery() { --eventDepth; }
    } delivery;
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        AppDialogs().ShowException(e);
    }
    return false;
}
