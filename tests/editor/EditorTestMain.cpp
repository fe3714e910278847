/*
 * Runs the editor tests inside one QApplication, with settings and the recent-files list
 * redirected to a temporary folder.
 */
#include "platform/KQRecentFiles.h"
#include "platform/KQSettings.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Real widgets on the offscreen platform; the user's data and settings stay out of reach.
int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform when constructed; a value already
    // set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("OvelinTests");
    QCoreApplication::setApplicationName("ovelin-editor-tests");
    QStandardPaths::setTestModeEnabled(true);
    // Deletes its folder when destroyed, so it has to outlive the test run.
    QTemporaryDir settingsFolder;
    KQSettings::useFile(settingsFolder.filePath("settings.ini"));
    KQRecentFiles::useDesktopListPath(settingsFolder.filePath("recently-used.xbel"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
