// Test entry for suites that need an application object (widgets, network,
// timers): one application for the whole run, then GoogleTest. Without a
// display (test discovery at build time, CI) the offscreen platform is used.
// The application is the tool's own, so an exception that escapes a window's
// handler lands in the dialogs double as it would in the error box.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "Application.h"
#include "TextFiles.h"

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each test program gets a temporary directory of its own: the alert
    // window's lock lives there, and test programs run side by side.
    QTemporaryDir ownTmp(QDir::tempPath() + QStringLiteral("/fptest-XXXXXX"));
    if (ownTmp.isValid()) {
        qputenv("TMPDIR", ownTmp.path().toLocal8Bit());
#ifdef Q_OS_WIN
        qputenv("TMP", ownTmp.path().toLocal8Bit());
        qputenv("TEMP", ownTmp.path().toLocal8Bit());
#endif
    }
    // Each test's files in its own temporary working folder, on Windows too.
    KeepFilesInWorkingDir(true);
    GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
