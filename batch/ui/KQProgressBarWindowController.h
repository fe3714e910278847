#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress sheet that covers the main window during a batch run: the
// tip "Converting...(i/n)", the bar and Cancel. Cancel only tells; the run's
// controller pauses the run and asks whether to stop. Escape and the window's
// close button do the same as Cancel.
class KQProgressBarWindowController : public QDialog
{
    Q_OBJECT

public:
    explicit KQProgressBarWindowController(QWidget *parent = nullptr);

    // Ignored when empty.
    void setTip(const QString &tip);
    QString tip() const;
    // An indeterminate bar until the first photo is done.
    void setIndeterminate(bool indeterminate);
    void setProgress(qint64 done, qint64 count);
    // While the run waits for "stop the run?", an indeterminate bar stands still.
    void setPaused(bool paused);
    bool isAnimating() const;
    void setCanCancel(bool canCancel);
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    void cancelClicked();

protected:
    void reject() override;

private:
    QLabel *m_tip;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
    bool m_isIndeterminate = false;
    bool m_isPaused = false;
};
