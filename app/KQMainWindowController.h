#pragma once

#include <QMainWindow>

// The one window of the editor.
class KQMainWindowController : public QMainWindow
{
    Q_OBJECT

public:
    explicit KQMainWindowController(QWidget *parent = nullptr);
};
