// The production dialogs' request to end the run: the message that explains
// it is still read by the user, then the message loop ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

#include "Dialogs.h"
#include "Exception.h"

namespace {

// Reads and closes, as a user would, every window that comes up while the
// event loop runs; returns whether the loop ended by itself.
struct User {
    std::vector<QString> seen;  // box texts, window titles otherwise
    QTimer poll;
    User()
    {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            const auto* box = qobject_cast<QMessageBox*>(w);
            seen.push_back(box ? box->text() : w->windowTitle());
            qobject_cast<QDialog*>(w)->accept();
        });
        poll.start(20);
    }
    bool RunLoop()
    {
        bool ended = true;
        QTimer::singleShot(10000, [&ended] {
            ended = false;
            QCoreApplication::quit();
        });
        QApplication::exec();
        return ended;
    }
};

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

TEST(EndOfRun, NeitherANestedLoopNorAMessageWindowEndsTheRun)
{
    SetAppDialogs(nullptr);
    User user;
    bool postWaitedOut = false;
    QTimer::singleShot(0, [&] {
        AppDialogs().Terminate();
        // As the diagnostic post waits for its server, with no window open.
        QEventLoop wait;
        QTimer::singleShot(300, &wait, [&] {
            postWaitedOut = true;
            wait.quit();
        });
        wait.exec();
        QDialog alert;
        alert.setWindowTitle(QStringLiteral("MSG - 9999"));
        AppDialogs().ShowMessageWindow(alert);
        AppDialogs().Information(QStringLiteral("Vreme u Stampacu je:"));
    });
    ASSERT_TRUE(user.RunLoop());
    EXPECT_TRUE(postWaitedOut);
    EXPECT_EQ(user.seen, (std::vector<QString>{"MSG - 9999", "Vreme u Stampacu je:"}));
}

TEST(EndOfRun, SystemMessageKeepsItsLettersInTheErrorBox)
{
    SetAppDialogs(nullptr);
    User user;
    const QString message = QString::fromUtf8("Port COM1 nije moguće otvoriti (Uređaj je zauzet: č ć ž)");
    QTimer::singleShot(0, [&] { throw EPortError(message.toStdString(), Exception::Text::Utf8); });
    QTimer::singleShot(0, [] { AppDialogs().Terminate(); });
    ASSERT_TRUE(user.RunLoop());
    EXPECT_EQ(user.seen, std::vector<QString>{message});
}

}  // namespace
