#include <gtest/gtest.h>

#include <QGuiApplication>

// Text layout and fonts need a GUI application object; no window is ever shown.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName("OvelinTests");
    QCoreApplication::setApplicationName("ovelin-tests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
