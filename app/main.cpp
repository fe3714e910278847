// ovelin: the editor.

#include "app/KQMainWindowController.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ovelin"));
    QApplication::setApplicationVersion(QStringLiteral(OVELIN_VERSION));
    KQMainWindowController window;
    window.show();
    return application.exec();
}
