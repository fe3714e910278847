/*
 * Takes a batch run from the choice of a folder to the save information, with the work on a second
 * thread and the sheets on the main one. start() snapshots the job and hands it to the thread with
 * a relay for questions, a control for pausing and cancelling, and a reporter for counts. Counts
 * and the final summary come back as queued calls, and runEnded() joins the thread before it frees
 * what the thread used. The joinable thread doubles as the running flag, so it has to be joined
 * before another run can start.
 */
#include "batch/ui/KQBatchRunController.h"

#include "batch/KQBatchControl.h"
#include "batch/KQBatchExport.h"
#include "batch/KQBatchProgress.h"
#include "batch/ui/KQBatchSummarySheet.h"
#include "batch/ui/KQProgressBarWindowController.h"
#include "batch/ui/KQQuestionRelay.h"
#include "batch/ui/KQSaveInfoWindowController.h"
#include "batch/ui/KQSheetQuestions.h"
#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "platform/KQLocalized.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"
#include "platform/ui/KQAlert.h"

#include <QDBusConnection>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaObject>

// Hears the run on its thread and hands the counts to the main thread
// without waiting. A window closed during the run ("isExitExport") cancels it.
class KQBatchRunController::Reporter : public KQBatchProgress
{
public:
    Reporter(KQBatchRunController *owner, KQBatchControl *control)
        : m_owner(owner)
        , m_control(control)
    { }

    void photoFinished(const KQBatchPhotoResult &, qint64 finishedCount, qint64 photoCount) override
    {
        // The flag is looked at when a photo has finished, so a cancel asked for this way is
        // noticed between photos, not within one.
        if (KQDataManager::dataManager().isExitExport())
            m_control->cancel();
        // The owner's destructor joins this thread, so the owner still exists here. The queued
        // call runs later, which is why it checks again.
        QMetaObject::invokeMethod(
            m_owner.data(),
            [owner = m_owner, finishedCount, photoCount] {
                if (owner)
                    owner->photoFinished(finishedCount, photoCount);
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<KQBatchRunController> m_owner;
    KQBatchControl *m_control;
};

KQBatchRunController::KQBatchRunController(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_engine([](KQBatchJob job, KQBatchQuestions &questions, KQBatchProgress *progress,
                   KQBatchControl *control) {
        return KQBatchExport(std::move(job), questions, progress, control).savePhotos();
    })
    , m_progress(new KQProgressBarWindowController(window))
    , m_saveInfo(new KQSaveInfoWindowController(window))
{
    connect(
        m_progress, &KQProgressBarWindowController::cancelClicked, this, &KQBatchRunController::cancelClick);
    connect(m_saveInfo, &KQSaveInfoWindowController::closed, this, &KQBatchRunController::saveInfoClosed);
}

KQBatchRunController::~KQBatchRunController()
{
    // The order prevents a deadlock: a question still open would keep the run waiting for the main
    // thread, which is about to block in join(). A std::thread destroyed while joinable ends the
    // program, and the run holds plain pointers to m_control and m_reporter, so join() has to come
    // before the members go.
    if (m_relay)
        m_relay->abandon();
    if (m_control)
        m_control->cancel();
    if (m_thread.joinable())
        m_thread.join();
}

void KQBatchRunController::chooseFolder(const QString &startFolder)
{
    // A chooser of its own for every run: one kept from the run before
    // keeps that run's selection too, and a folder name typed then would
    // come second to it, sending the run elsewhere.
    if (m_folderChooser)
        m_folderChooser->deleteLater();
    // The platform's own chooser where there is one.
    m_folderChooser = new QFileDialog(m_window, KQLocalized::text("ChooseOutputFolder"));
    m_folderChooser->setFileMode(QFileDialog::Directory);
    m_folderChooser->setOption(QFileDialog::ShowDirsOnly, true);
    m_folderChooser->setAcceptMode(QFileDialog::AcceptOpen);
    m_folderChooser->setLabelText(QFileDialog::Accept, KQLocalized::text("Save"));
    m_folderChooser->setWindowModality(Qt::WindowModal);
    // It opens inside the folder chosen last, else the output sheet's
    // folder, else beside the photos; accepting at once chooses the folder
    // it shows.
    const QList<KQImageBrowserItemPtr> items = KQDataManager::dataManager().items();
    if (!m_lastChosenFolder.isEmpty() && QFileInfo(m_lastChosenFolder).isDir())
        m_folderChooser->setDirectory(m_lastChosenFolder);
    else if (!startFolder.isEmpty() && QFileInfo(startFolder).isDir())
        m_folderChooser->setDirectory(QFileInfo(startFolder).absoluteFilePath());
    else if (!items.isEmpty() && items.first())
        m_folderChooser->setDirectory(QFileInfo(items.first()->path).absolutePath());
    // The slot keeps its own pointer, because m_folderChooser may name the chooser of a later call
    // by then.
    QFileDialog *chooser = m_folderChooser;
    connect(chooser, &QFileDialog::finished, this, [this, chooser](int result) {
        emit folderChooserClosed();
        const QStringList chosen = chooser->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty()) {
            m_lastChosenFolder = chosen.first();
            // Emitted ahead of start(), so directly connected slots have run before the job is
            // snapshotted.
            emit folderChosen(chosen.first());
            start(chosen.first());
        }
    });
    m_folderChooser->open();
}

void KQBatchRunController::start(const QString &folder)
{
    // Assigning to a std::thread that is still joinable would end the program.
    if (isRunning())
        return;
    // A cancelled run leaves this flag set, and the reporter would then cancel the new run at its
    // first photo.
    KQDataManager::dataManager().setExitExport(false);
    KQBatchJob job = jobFor(folder);
    const KQOnExists onExists = m_settingsSource ? m_settingsSource().onExists : KQOnExists::Ask;

    m_progress->setPaused(false);
    m_progress->setIndeterminate(true);
    m_progress->setCanCancel(true);
    m_progress->setTip(KQLocalized::text("Converting..."));
    m_progress->show(); // open() would make it window-modal
    m_isConfirmingCancel = false;
    m_runClock.start();

    m_relay = std::make_shared<KQQuestionRelay>(m_progress);
    m_control = std::make_unique<KQBatchControl>();
    m_reporter = std::make_unique<Reporter>(this, m_control.get());
    emit runningChanged(true);
    // The thread shares ownership of the relay but borrows the control and the reporter, which
    // therefore have to live until it is joined. The engine is copied, so setEngine() during a run
    // affects the next one. The lambda is mutable so that the job can be moved out of its capture.
    m_thread = std::thread([this, job = std::move(job), relay = m_relay, control = m_control.get(),
                               reporter = m_reporter.get(), engine = m_engine, onExists]() mutable {
        KQSheetQuestions questions(relay, onExists);
        const KQBatchSummary summary = engine(std::move(job), questions, reporter, control);
        // The thread cannot join itself, so its last act is to leave that to the main thread.
        QMetaObject::invokeMethod(
            this, [this, summary] { runEnded(summary); }, Qt::QueuedConnection);
    });
}

KQBatchJob KQBatchRunController::jobFor(const QString &folder) const
{
    KQDataManager &data = KQDataManager::dataManager();
    // The output sheet computes the names now, on the main thread.
    KQNotificationCenter::defaultCenter().post(KQNotification::ExportImageNames);
    const QList<KQOverlayPtr> overlays = KQOverlayManager::overlayManager().overlays();
    if (!m_settingsSource)
        return KQBatchJob::snapshot(data, overlays, folder);
    const KQExportSettings settings = m_settingsSource();
    KQBatchJob job = KQBatchJob::of(
        data, KQLayout(overlays, KQLayoutContext::editorContext(data)), data.exportNames(), settings, folder);
    // foundAs is set whether or not the tree is kept, since a re-run knows the photo by it; the
    // subfolder is set just when the settings keep the tree. Without a settings source this step
    // is not reached.
    if (m_foundIn) {
        for (KQBatchPhoto &photo : job.photos) {
            const auto [subfolder, foundAs] = m_foundIn(photo.sourceFile);
            photo.foundAs = foundAs;
            if (settings.keepsTree)
                photo.subfolder = subfolder;
        }
    }
    return job;
}

void KQBatchRunController::photoFinished(qint64 finishedCount, qint64 photoCount)
{
    if (!isRunning())
        return;
    m_progress->setProgress(finishedCount, photoCount);
    // Counts the photo being worked on: 3 of 10 finished shows 4/10, and 10 of 10 stays at 10/10.
    m_progress->setTip(QStringLiteral("%1(%2/%3)")
                           .arg(KQLocalized::text("Converting..."))
                           .arg(std::min(finishedCount + 1, photoCount))
                           .arg(photoCount));
}

void KQBatchRunController::cancelClick()
{
    if (!isRunning() || m_isConfirmingCancel)
        return;
    m_isConfirmingCancel = true;
    m_control->pause();
    m_progress->setPaused(true);
    KQAlert::open(m_progress,
        {.message = KQLocalized::text("ConfirmCancel"),
            .informativeText = KQLocalized::text("WarningCancel"),
            .buttons = {KQLocalized::text("OK"), KQLocalized::text("Cancel")}},
        [this, control = m_control.get()](int answer) {
            m_isConfirmingCancel = false;
            m_progress->setPaused(false);
            // The run may have ended while the question was up.
            if (!m_control || control != m_control.get())
                return;
            // 0 is the first button, OK. Cancelling comes before resume(), so the run finds the
            // cancel already set when it goes on.
            if (answer == 0) {
                control->cancel();
                KQDataManager::dataManager().setExitExport(true);
            }
            control->resume();
        });
}

void KQBatchRunController::runEnded(const KQBatchSummary &summary)
{
    if (m_thread.joinable())
        m_thread.join();
    // Freed after join(), when the thread can no longer reach them, and the reporter ahead of the
    // control it points to. With m_control empty, the callback of a cancel question still open
    // returns without using it.
    m_relay.reset();
    m_reporter.reset();
    m_control.reset();
    // Kept for showSaveInfo(), which may run as late as the closing of the summary sheet.
    m_lastSummary = summary;
    // A "stop the run?" still up has nothing left to stop.
    for (QMessageBox *question : m_progress->findChildren<QMessageBox *>())
        question->reject();
    m_progress->done(QDialog::Accepted);
    m_progress->hide();
    emit runningChanged(false);
    emit finished(summary);

    const KQBatchSummaryReport report = KQBatchSummaryReport::of(summary);
    if (KQRunNotification::isWorthSending(
            m_runClock.elapsed(), m_notifyAfter, m_window && m_window->isActiveWindow()))
        KQRunNotification::send(QDBusConnection::sessionBus(), report.title, report.counts);
    if (!report.isWorthShowing) {
        showSaveInfo();
        return;
    }
    m_summarySheet = new KQBatchSummarySheet(report, m_window);
    m_summarySheet->setAttribute(Qt::WA_DeleteOnClose);
    // The save information waits for the summary to close, so the two sheets are not up together.
    connect(m_summarySheet, &QDialog::finished, this, &KQBatchRunController::showSaveInfo);
    m_summarySheet->open();
}

void KQBatchRunController::showSaveInfo()
{
    const QString first = m_lastSummary.firstWrittenPath();
    // A run that wrote nothing has no file to point to, whatever the setting says.
    if (first.isEmpty() || !KQSettings::shared().boolValue(KQSettingKeys::ShowSaveInfo))
        return;
    m_saveInfo->setPath(first);
    m_saveInfo->showSheet();
}
