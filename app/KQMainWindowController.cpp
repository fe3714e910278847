#include "app/KQMainWindowController.h"

KQMainWindowController::KQMainWindowController(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Ovelin"));
    setMinimumSize(1024, 700);
}
