#include "platform/KQSettings.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Text layout and fonts need a GUI application object; no window is ever shown.
int main(int argc, char **argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName("OvelinTests");
    QCoreApplication::setApplicationName("ovelin-tests");
    // Keep the user's real data and settings folders out of reach.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir settingsFolder;
    KQSettings::useFile(settingsFolder.filePath("settings.ini"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
