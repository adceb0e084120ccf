#include "Busy.h"

#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

int suppressed = 0;
bool untilIdle = false;

bool CanShow()
{
    return suppressed == 0 && qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Painted now: no event will be processed before the blocking work ends.
void RepaintWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized())
            w->repaint();
}

}  // namespace

void BusyUntilIdle()
{
    if (untilIdle || !CanShow())
        return;
    untilIdle = true;
    RepaintWindows();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs as soon as any event loop takes over again.
    QTimer::singleShot(0, qApp, [] {
        untilIdle = false;
        QApplication::restoreOverrideCursor();
    });
}

BusyScope::BusyScope()
{
    if (!CanShow())
        return;
    active_ = true;
    RepaintWindows();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyScope::~BusyScope()
{
    if (active_)
        QApplication::restoreOverrideCursor();
}

NoBusyCursor::NoBusyCursor()
{
    ++suppressed;
}

NoBusyCursor::~NoBusyCursor()
{
    --suppressed;
}
