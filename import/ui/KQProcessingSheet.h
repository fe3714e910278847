#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

// The sheet over the window while photos load: a title, the photo being
// loaded, a progress bar and Cancel. It appears only when loading takes more
// than a moment, so a single photo does not flash a sheet.
class KQProcessingSheet : public QDialog
{
    Q_OBJECT

public:
    explicit KQProcessingSheet(QWidget *window);

    // Starts a run of fileCount files (0: unknown, a busy bar).
    void begin(const QString &title, int fileCount);
    // The line under the title and the files done so far.
    void setProgress(const QString &text, int filesDone);
    // Hides the sheet (or keeps it from appearing).
    void end();

    QString text() const;
    int filesDone() const;

signals:
    void cancelRequested();

protected:
    // Escape and the close button mean Cancel, not a silent hide.
    void reject() override;

private:
    QLabel *m_title;
    QLabel *m_text;
    QProgressBar *m_progress;
    QTimer *m_showTimer;
};
