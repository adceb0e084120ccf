// The production dialogs' request to end the run: the message that explains
// it is still read by the user, then the message loop ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "Dialogs.h"

namespace {

TEST(EndOfRun, LoopEndsOnlyAfterTheShownBoxIsClosed)
{
    SetAppDialogs(nullptr);  // the boxes on screen
    bool boxStillUp = false;
    bool timedOut = false;
    QString boxText;
    QTimer::singleShot(0, [] {
        // As the command layer does on a lost link: ask for the end, then
        // the exception's message is shown.
        AppDialogs().Terminate();
        AppDialogs().Error(QStringLiteral("Komanda 62\nStampac se ne javlja"));
    });
    QTimer::singleShot(300, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        boxStillUp = box && box->isVisible();
        if (box) {
            boxText = box->text();
            box->accept();
        }
    });
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    safety.start(5000);
    QApplication::exec();
    EXPECT_TRUE(boxStillUp);
    EXPECT_EQ(boxText, "Komanda 62\nStampac se ne javlja");
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(AppDialogs().TerminateRequested());
    // Once the end is asked for, no further window comes up.
    QDialog late;
    EXPECT_EQ(AppDialogs().ShowModal(late), Dialogs::ResultCancel);
}

}  // namespace
