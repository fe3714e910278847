#pragma once

#include "batch/KQBatchJob.h"
#include "batch/KQBatchSummary.h"
#include "batch/ui/KQBatchSummarySheet.h"
#include "batch/ui/KQRunNotification.h"
#include "naming/KQExportSettings.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <thread>

class KQBatchControl;
class KQBatchProgress;
class KQBatchQuestions;
class KQProgressBarWindowController;
class KQQuestionRelay;
class KQSaveInfoWindowController;
class QFileDialog;
class QWidget;

// The batch run of the editor, as sheets over the main window: the folder
// chooser, the progress sheet that covers the window while the run goes on
// its own thread, the run's questions as window-modal alerts, the summary
// when there is more to tell than "all written", and the save information
// sheet. The run works on a snapshot of the photo list and the layout
// (KQBatchJob::snapshot), so nothing it draws depends on the window, and the
// main thread never waits for it. Main thread only.
class KQBatchRunController : public QObject
{
    Q_OBJECT

public:
    // Runs job to its end on the calling (the run's) thread.
    using Engine = std::function<KQBatchSummary(
        KQBatchJob job, KQBatchQuestions &questions, KQBatchProgress *progress, KQBatchControl *control)>;

    // window must outlive this object; the sheets are its children.
    explicit KQBatchRunController(QWidget *window);
    // Ends a run still going: its questions are answered "stop", it is
    // cancelled, and its thread is waited for.
    ~KQBatchRunController() override;

    // Tests put a fake engine in place; the default is KQBatchExport.
    void setEngine(Engine engine) { m_engine = std::move(engine); }
    // Where a run's output settings come from (the output sheet); without
    // one, from the data manager's format, quality and resize way.
    using SettingsSource = std::function<KQExportSettings()>;
    void setSettingsSource(SettingsSource source) { m_settingsSource = std::move(source); }
    // Where a photo's file was found (KQBatchInput): the folder below the
    // output folder it goes into when the settings keep the tree, and the
    // path a re-run knows it by (KQBatchPhoto).
    using FoundIn = std::function<std::pair<QString, QString>(const QString &file)>;
    void setFoundInSource(FoundIn source) { m_foundIn = std::move(source); }

    // The folder chooser as a sheet: folders only, new ones may be made,
    // prompt "Save", opening inside the folder chosen last, else inside
    // startFolder when it exists. Its OK emits folderChosen and starts the
    // run there; either way folderChooserClosed().
    void chooseFolder(const QString &startFolder = {});
    QFileDialog *folderChooser() const { return m_folderChooser; }

    // The job a run into folder would do now: "KQExportImageNames" posted,
    // the photo list and the layout snapshotted with the settings.
    KQBatchJob jobFor(const QString &folder) const;
    // Snapshots the job (jobFor), shows the progress sheet and starts the
    // run into folder. Nothing while a run is going.
    void start(const QString &folder);
    bool isRunning() const { return m_thread.joinable(); }

    KQProgressBarWindowController *progressSheet() const { return m_progress; }
    KQSaveInfoWindowController *saveInfoSheet() const { return m_saveInfo; }
    KQBatchSummarySheet *summarySheet() const { return m_summarySheet; }
    // The summary of the last run that ended.
    const KQBatchSummary &lastSummary() const { return m_lastSummary; }

    // A run longer than this that ends while the window is not the active
    // one is told of by a desktop notification (KQRunNotification).
    void setNotificationDelay(qint64 milliseconds) { m_notifyAfter = milliseconds; }

    // The progress sheet's Cancel: pauses the run and asks whether to stop.
    void cancelClick();

signals:
    void folderChooserClosed();
    void folderChosen(const QString &folder);
    void runningChanged(bool running);
    // The run has ended and its sheets are closing; summary tells how it went.
    void finished(const KQBatchSummary &summary);
    // The save information sheet was closed by either button.
    void saveInfoClosed();

private:
    class Reporter;

    void photoFinished(qint64 finishedCount, qint64 photoCount);
    void runEnded(const KQBatchSummary &summary);
    void showSaveInfo();

    QPointer<QWidget> m_window;
    Engine m_engine;
    SettingsSource m_settingsSource;
    FoundIn m_foundIn;
    QFileDialog *m_folderChooser = nullptr; // the chooser of the latest run
    QString m_lastChosenFolder;
    KQProgressBarWindowController *m_progress = nullptr;
    KQSaveInfoWindowController *m_saveInfo = nullptr;
    QPointer<KQBatchSummarySheet> m_summarySheet;
    std::shared_ptr<KQQuestionRelay> m_relay;
    std::unique_ptr<KQBatchControl> m_control;
    std::unique_ptr<Reporter> m_reporter;
    std::thread m_thread;
    KQBatchSummary m_lastSummary;
    bool m_isConfirmingCancel = false;
    QElapsedTimer m_runClock;
    qint64 m_notifyAfter = KQRunNotification::defaultMinimumMilliseconds;
};
