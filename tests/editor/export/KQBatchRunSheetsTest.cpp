/*
 * Runs the window's batch controller with engines written as lambdas and checks the sheets,
 * questions and settings around a run. Tests on the fixture install an engine with setEngine(),
 * call start(), then turn the event loop with qWaitFor, because the engine works on another thread
 * while its questions and the test's clicks are handled on this one. Alerts are answered either by
 * a presenter put into KQAlert or by the real message box over the progress sheet. The presenter,
 * KQSettings and the data manager are shared by the whole process, so they are put back after use.
 * The remaining tests check the summary report's wording and when the rating question comes.
 */
#include "../EditorTestSupport.h"
#include "app/KQAppDelegate.h"
#include "app/KQMainWindowController.h"
#include "app/KQPreferencesWindowController.h"
#include "app/KQRatePrompt.h"
#include "batch/KQBatchControl.h"
#include "batch/KQBatchProgress.h"
#include "batch/KQBatchQuestions.h"
#include "batch/ui/KQBatchRunController.h"
#include "batch/ui/KQBatchSummaryReport.h"
#include "batch/ui/KQBatchSummarySheet.h"
#include "batch/ui/KQProgressBarWindowController.h"
#include "batch/ui/KQSaveInfoWindowController.h"
#include "core/KQDataManager.h"
#include "platform/KQLocalized.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"
#include "platform/ui/KQAlert.h"

#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <atomic>
#include <gtest/gtest.h>

using namespace EditorTestSupport;

namespace {

// Records every alert and answers it with the button titled as the next answer.
struct Answers
{
    QStringList titles; // the alerts' messages, in order
    QList<KQAlertRequest::Style> styles; // their icons
    // Taken from the front, one for each alert, so they must stand in the order in which the
    // questions will come.
    QStringList answers;
    // Runs inside the presenter before the answer is picked, so a test can look at the run while
    // its question is still open.
    std::function<void()> whileAsked;
    // Once one alert has come on another thread this stays false, whatever follows.
    bool onMainThread = true;

    // The presenter keeps a pointer to this object, so the object must stay where it was built for
    // as long as it is installed.
    Answers()
    {
        KQAlert::setPresenter([this](QWidget *, const KQAlertRequest &request) {
            onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
            titles << request.message;
            styles << request.style;
            if (whileAsked)
                whileAsked();
            const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
            // A title that is not among the buttons, or an empty list of answers, gives -1, which
            // is raised to 0: the first button. For the buttons Cancel and OK, the answer "OK"
            // gives 1.
            return std::max<int>(0, int(request.buttons.indexOf(answer)));
        });
    }
    // Takes out the presenter, which would otherwise write into a destroyed object at the next
    // alert.
    ~Answers() { KQAlert::setPresenter({}); }
};

// Gives each test a window that is really on screen, with the save information sheet turned on.
// Tests that want it off must change the setting themselves.
class BatchRunSheetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetSharedState();
        // Written after the reset and before the window is built, so that the window starts with
        // the setting in place.
        KQSettings::shared().setValue(KQSettingKeys::ShowSaveInfo, true);
        window = std::make_unique<KQMainWindowController>();
        window->show();
        // A failure here leaves SetUp at once and gtest skips the test body, so no test runs with
        // run still null.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        run = window->batchRun();
    }
    void TearDown() override
    {
        // The window goes first, while the shared state it was working with is still as the test
        // left it.
        window.reset();
        resetSharedState();
    }

    // Got from window and not deleted here; it must not be used once window has been reset.
    KQBatchRunController *run = nullptr;
    std::unique_ptr<KQMainWindowController> window;
};

// Index and paths are the same for every result made here, even for a failed photo, so report
// lines about it begin with "a.jpg: ".
KQBatchPhotoResult result(
    KQBatchPhotoResult::Outcome outcome, const QString &reason = {}, const QStringList &warnings = {})
{
    return {.index = 0,
        .sourcePath = "/photos/a.jpg",
        .outputPath = "/out/a.png",
        .outcome = outcome,
        .reason = reason,
        .warnings = warnings};
}

} // namespace

TEST_F(BatchRunSheetsTest, eachQuestionIsAskedOnceAsASheetWhileTheRunWaitsAndTheSummaryTellsWhy)
{
    Answers answers;
    // In the order of the engine's three questions: photo bigger, no picture, name repetition.
    answers.answers
        = {KQLocalized::text("Continue"), KQLocalized::text("ExportStop"), KQLocalized::text("Replace")};
    // Filled on the engine's thread and read only after isRunning() has turned false, so the two
    // threads don't meet here.
    std::vector<int> heard;
    run->setEngine([&](KQBatchJob, KQBatchQuestions &questions, KQBatchProgress *progress, KQBatchControl *) {
        // Each ask call holds the engine until the alert has been answered on the main thread. The
        // three answers are different enums, hence the int.
        heard.push_back(int(questions.askPhotoBigger()));
        heard.push_back(int(questions.askNoPicture("/photos/gone.jpg")));
        heard.push_back(int(questions.askNameRepetition("/out/a.png")));
        progress->photoFinished({}, 1, 2);
        KQBatchSummary summary {
            .end = KQBatchSummary::End::Completed, .reason = {}, .photoCount = 2, .results = {}};
        // One warning and one failure: either is reason enough for the summary sheet, and the two
        // texts are looked for in its details below.
        summary.results << result(
            KQBatchPhotoResult::Outcome::Written, {}, {"the watermark is cut at the edge"})
                        << result(KQBatchPhotoResult::Outcome::Failed, "cannot decode");
        return summary;
    });
    bool running = false;
    QObject::connect(run, &KQBatchRunController::runningChanged, [&](bool on) { running = on; });
    run->start(QDir::tempPath());
    // Checked without turning the event loop: start() has announced the run and shown the progress
    // sheet before it returns.
    EXPECT_TRUE(running);
    EXPECT_TRUE(run->progressSheet()->isVisible());
    // The wait must turn the event loop, since the questions are presented on this thread; a wait
    // that only slept would leave the engine waiting for its first answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run->isRunning(); }));
    EXPECT_FALSE(running);
    EXPECT_FALSE(run->progressSheet()->isVisible());

    EXPECT_EQ(answers.titles,
        QStringList({KQLocalized::text("PhotoBiggerTitle"), KQLocalized::text("No Picture Title"),
            KQLocalized::text("NameRepetitionTitle")}));
    EXPECT_TRUE(answers.onMainThread);
    EXPECT_EQ(heard,
        (std::vector<int> {int(KQBatchQuestions::PhotoBigger::Continue),
            int(KQBatchQuestions::NoPicture::ExportStop), int(KQBatchQuestions::NameRepetition::Replace)}));

    // A failure and a warning: the summary first, with both reasons, then where the files are.
    KQBatchSummarySheet *summary = run->summarySheet();
    // There is no summary sheet when the run has nothing to tell, so the pointer is checked before
    // use.
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->isVisible());
    EXPECT_TRUE(summary->detailsText().contains("cannot decode"));
    EXPECT_TRUE(summary->detailsText().contains("cut at the edge"));
    EXPECT_FALSE(run->saveInfoSheet()->isVisible());
    // Accepting the summary is what brings up the save information sheet; until then that sheet
    // stays hidden.
    summary->accept();
    EXPECT_TRUE(run->saveInfoSheet()->isVisible());
    EXPECT_EQ(run->saveInfoSheet()->path(), "/out/a.png");
    int closings = 0;
    QObject::connect(run, &KQBatchRunController::saveInfoClosed, [&] { ++closings; });
    // The file manager cannot be reached: the alert names the file, and the sheet closes all the same.
    QString revealed;
    // Returning false plays a file manager that cannot be reached, and keeps the test from opening
    // a real one.
    run->saveInfoSheet()->setRevealer([&](const QString &file) {
        revealed = file;
        return false;
    });
    QTest::mouseClick(run->saveInfoSheet()->showInFolderButton(), Qt::LeftButton);
    EXPECT_EQ(revealed, "/out/a.png");
    EXPECT_EQ(answers.titles.last(), KQLocalized::text("FailedShowFile") + "/out/a.png");
    EXPECT_EQ(closings, 1);
    EXPECT_FALSE(run->saveInfoSheet()->isVisible());
}

TEST_F(BatchRunSheetsTest, cancelPausesTheRunAndOnlyOKStopsIt)
{
    Answers answers;
    answers.answers = {KQLocalized::text("Cancel"), KQLocalized::text("OK")};
    // Set on the engine's thread and read on this one. It points into the run, so it is read only
    // while the run goes on.
    std::atomic<KQBatchControl *> control = nullptr;
    std::vector<bool> pausedWhileAsked;
    // Reads control without a null check, which holds because the first click on Cancel comes
    // after the wait for control below.
    answers.whileAsked = [&] { pausedWhileAsked.push_back(control.load()->isPausing()); };
    run->setEngine(
        [&](KQBatchJob, KQBatchQuestions &, KQBatchProgress *progress, KQBatchControl *runControl) {
            control = runControl;
            qint64 done = 0;
            // waitAtGate() holds the engine while the run is paused and returns false once it is
            // stopped. A million photos at 2 ms each would take over 2000 s, so only the confirmed
            // cancel can end the run in time.
            while (runControl->waitAtGate()) {
                progress->photoFinished({}, ++done, 1000000);
                QThread::msleep(2);
            }
            return KQBatchSummary {.end = KQBatchSummary::End::Cancelled,
                .reason = {},
                .photoCount = 1000000,
                .results = {result(KQBatchPhotoResult::Outcome::Written)}};
        });
    run->start(QDir::tempPath());
    ASSERT_TRUE(QTest::qWaitFor([&] { return control.load(); }));
    // The counter in the tip shows that progress from the engine has reached the sheet, so Cancel
    // is clicked in the middle of a run.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return run->progressSheet()->tip().startsWith(KQLocalized::text("Converting...") + "("); }));

    QTest::mouseClick(run->progressSheet()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.titles.size() == 1; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !control.load()->isPausing(); })); // "Cancel": the run goes on
    EXPECT_TRUE(run->isRunning());

    QTest::mouseClick(run->progressSheet()->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run->isRunning(); }));
    EXPECT_EQ(answers.titles, QStringList(2, KQLocalized::text("ConfirmCancel")));
    // Both times the run was already paused when the question came up: the pause precedes the
    // question, not the answer.
    EXPECT_EQ(pausedWhileAsked, (std::vector<bool> {true, true}));
    EXPECT_EQ(run->lastSummary().end, KQBatchSummary::End::Cancelled);
}

TEST_F(BatchRunSheetsTest, aRunThatEndsWhileCancelIsAskedTakesTheQuestionAway)
{
    // The real alert, unanswered, while the run finishes its last photo past every gate.
    std::atomic<bool> asked = false;
    run->setEngine([&](KQBatchJob, KQBatchQuestions &, KQBatchProgress *, KQBatchControl *) {
        // At most 20 s: the test fails on its own if the question never comes.
        for (int waited = 0; !asked && waited < 20000; ++waited)
            QThread::msleep(1);
        return KQBatchSummary {};
    });
    run->start(QDir::tempPath());
    EXPECT_TRUE(run->progressSheet()->isAnimating()); // no photo done yet
    QTest::mouseClick(run->progressSheet()->cancelButton(), Qt::LeftButton);
    // Turns null if the run deletes the box, so the last check accepts either a deleted box or a
    // hidden one.
    QPointer<QMessageBox> question;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (question = run->progressSheet()->findChild<QMessageBox *>()); }));
    EXPECT_FALSE(run->progressSheet()->isAnimating()); // paused, the bar stands still
    run->cancelClick(); // a second Cancel asks nothing more
    EXPECT_EQ(run->progressSheet()->findChildren<QMessageBox *>().size(), 1);
    // Lets the engine return only now, with the question known to be up and known to be the only
    // one.
    asked = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run->isRunning(); }));
    EXPECT_TRUE(!question || !question->isVisible());
}

TEST_F(BatchRunSheetsTest, endingTheWindowWhileAQuestionIsUpEndsTheRunWithoutWaitingForAnAnswer)
{
    // The real window-modal alert, which nobody answers.
    std::atomic<int> answer = -1;
    // The answer stays -1 until the engine gets one, so Stop below can only come from the question
    // having returned.
    run->setEngine([&](KQBatchJob, KQBatchQuestions &questions, KQBatchProgress *, KQBatchControl *) {
        answer = int(questions.askNameRepetition("/out/a.png"));
        return KQBatchSummary {};
    });
    run->start(QDir::tempPath());
    ASSERT_TRUE(QTest::qWaitFor([&] { return run->progressSheet()->findChild<QMessageBox *>() != nullptr; }));
    window.reset(); // must not hang
    // Read with no further wait: destroying the window must release the engine from its question
    // and let it finish first. The engine also writes to this local variable, so it must not
    // outlive the test.
    EXPECT_EQ(answer.load(), int(KQBatchQuestions::NameRepetition::Stop));
}

TEST_F(BatchRunSheetsTest, theSaveInfoBoxAndThePreferencesBoxShowOneSettingTheProfileBoxesTheOpposite)
{
    KQSaveInfoWindowController *sheet = run->saveInfoSheet();
    KQPreferencesWindowController *preferences = window->preferences();
    KQSettings &settings = KQSettings::shared();
    preferences->show();
    // The sheet is opened by hand, with no run behind it, to have both boxes on screen at once.
    sheet->setPath("/out/a.png");
    sheet->showSheet();
    ASSERT_TRUE(preferences->showSaveInfoBox()->isChecked());

    // This box says "don't show", so ticking it stores false, and the box in the preferences,
    // which says "show", loses its tick.
    QTest::mouseClick(sheet->dontShowBox(), Qt::LeftButton);
    EXPECT_FALSE(settings.boolValue(KQSettingKeys::ShowSaveInfo));
    EXPECT_FALSE(preferences->showSaveInfoBox()->isChecked());

    QTest::mouseClick(preferences->showSaveInfoBox(), Qt::LeftButton);
    EXPECT_TRUE(settings.boolValue(KQSettingKeys::ShowSaveInfo));
    EXPECT_FALSE(sheet->dontShowBox()->isChecked());

    // The two settings get different values, so boxes wired to each other's setting would show up.
    // A stored true must give an empty box and a stored false a ticked one.
    settings.setValue(KQSettingKeys::ShowRemoveProfileTip, true);
    settings.setValue(KQSettingKeys::ShowApplyProfileTip, false);
    preferences->hide();
    preferences->show(); // reads the settings again
    EXPECT_FALSE(preferences->showRemoveProfileTipBox()->isChecked());
    EXPECT_TRUE(preferences->showApplyProfileTipBox()->isChecked());
    QTest::mouseClick(preferences->showRemoveProfileTipBox(), Qt::LeftButton);
    QTest::mouseClick(preferences->showApplyProfileTipBox(), Qt::LeftButton);
    EXPECT_FALSE(settings.boolValue(KQSettingKeys::ShowRemoveProfileTip));
    EXPECT_TRUE(settings.boolValue(KQSettingKeys::ShowApplyProfileTip));
    // Closes the sheet opened by hand, so that the visibility check at the end speaks only of the
    // run.
    sheet->cancelClick();

    // With the sheet turned off, a run that wrote files shows nothing after it.
    settings.setValue(KQSettingKeys::ShowSaveInfo, false);
    run->setEngine([](KQBatchJob, KQBatchQuestions &, KQBatchProgress *, KQBatchControl *) {
        return KQBatchSummary {.end = KQBatchSummary::End::Completed,
            .reason = {},
            .photoCount = 1,
            .results = {result(KQBatchPhotoResult::Outcome::Written)}};
    });
    run->start(QDir::tempPath());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run->isRunning(); }));
    EXPECT_FALSE(run->saveInfoSheet()->isVisible());
    EXPECT_FALSE(run->summarySheet());
}

// Each row gives a run's end and results with what the report must make of them. A cancelled run
// is worth showing even without details; a declined one is not.
TEST(BatchSummaryReport, tellsOfEveryPhotoNotWrittenOrWarnedAboutAndStaysQuietOnlyWhenThereIsNothingToTell)
{
    using O = KQBatchPhotoResult::Outcome;
    using E = KQBatchSummary::End;
    struct Case
    {
        E end;
        QList<KQBatchPhotoResult> results;
        // May be larger than the number of results: a run of 3 photos with 1 result left 2 without
        // any.
        qint64 photoCount;
        bool isWorthShowing;
        QStringList details;
    };
    const Case cases[] = {
        {E::Completed, {result(O::Written)}, 1, false, {}},
        {E::Completed, {result(O::Written, {}, {"outside the photo"})}, 1, true,
            {"a.jpg: outside the photo"}},
        {E::Completed, {result(O::SkippedMissing)}, 1, true,
            {"a.jpg: " + KQLocalized::text("SummarySkippedMissing")}},
        {E::Cancelled, {result(O::Written)}, 3, true, {}},
        {E::Declined, {}, 3, false, {}},
        {E::NothingToDo, {}, 0, true, {KQLocalized::text("SummaryNothingToDoTip")}},
    };
    for (const Case &c : cases) {
        const KQBatchSummaryReport report = KQBatchSummaryReport::of(
            {.end = c.end, .reason = {}, .photoCount = c.photoCount, .results = c.results});
        EXPECT_EQ(report.isWorthShowing, c.isWorthShowing) << int(c.end);
        EXPECT_EQ(report.details, c.details) << int(c.end);
    }
    const KQBatchSummaryReport cancelled = KQBatchSummaryReport::of(
        {.end = E::Cancelled, .reason = {}, .photoCount = 3, .results = {result(O::Written)}});
    // The first number is the photos written and the last those without a result: 3 photos less 1
    // result leaves 2.
    EXPECT_EQ(cancelled.counts, KQLocalized::text("SummaryCounts").arg(1).arg(0).arg(0).arg(2));
    // As ovelin-batch counts them, outputs there already are skipped photos.
    const KQBatchSummaryReport reRun = KQBatchSummaryReport::of({.end = E::Completed,
        .reason = {},
        .photoCount = 3,
        .results = {result(O::Written), result(O::SkippedExisting), result(O::SkippedMissing)}});
    // One written and two skipped account for all 3 photos, so nothing is left for the last
    // number.
    EXPECT_EQ(reRun.counts, KQLocalized::text("SummaryCounts").arg(1).arg(2).arg(0).arg(0));
}

TEST(RatePrompt, asksAtTheEleventhClosingUntilRatedOrDeclined)
{
    KQSettings &settings = KQSettings::shared();
    // Gives the number of the closing that asked, or 0 if 30 closings in a row did not. Thirty is
    // well past the eleventh, so 0 means the question is gone.
    const auto closingsUntilAsked = [](KQRatePrompt &prompt) {
        for (int closing = 1; closing <= 30; ++closing) {
            if (prompt.sheetClosed())
                return closing;
        }
        return 0;
    };
    // The count is stored under the version, so each row begins from nothing although all share
    // the same settings.
    for (auto [version, answer, next] : {std::tuple {"9.1", KQRatePrompt::Answer::RateLater, 11},
             std::tuple {"9.2", KQRatePrompt::Answer::NoRate, 0},
             std::tuple {"9.3", KQRatePrompt::Answer::RateNow, 0}}) {
        KQRatePrompt prompt(settings, version);
        EXPECT_EQ(closingsUntilAsked(prompt), 11) << version;
        // Ten closings are counted; the eleventh finds 10 stored and asks without raising it.
        // After "later" the count starts over, so the next question again takes 11 closings.
        EXPECT_EQ(settings.value(KQSettingKeys::rateCountKey(version)).toInt(), 10);
        prompt.answer(answer);
        EXPECT_EQ(closingsUntilAsked(prompt), next) << version;
    }
}

TEST(RatePrompt, rateNowAfterTheSaveInfoSheetOpensTheRatingPage)
{
    resetSharedState();
    Answers answers;
    answers.answers = {KQLocalized::text("RateNow")};
    const QString version = QCoreApplication::applicationVersion();
    // Not rated yet and ten closings counted, for the version the delegate runs as: the very next
    // closing must ask.
    KQSettings::shared().setValue(KQSettingKeys::rateKey(version), false);
    KQSettings::shared().setValue(KQSettingKeys::rateCountKey(version), 10);
    KQAppDelegate delegate(
        KQAppInformation::fromFiles(OVELIN_RESOURCES_DIR "/desktop/org.ovelin.Ovelin.metainfo.xml", {}));
    QList<QUrl> opened;
    // Catches the address and reports success, so no browser is started.
    delegate.setLinkOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    delegate.applicationDidFinishLaunching();
    // Emitted by hand in place of a real run and a closed sheet.
    emit delegate.window()->batchRun()->saveInfoClosed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }));
    EXPECT_EQ(answers.titles.value(0), KQLocalized::text("Rate").arg("Ovelin"));
    EXPECT_EQ(answers.styles.value(0), KQAlertRequest::Style::Information); // asks, warns of nothing
    EXPECT_EQ(opened.first().toString().toStdString(), "https://ovelin.example.org/rate");
    // Choosing to rate is stored too, which keeps the question from coming back for this version.
    EXPECT_TRUE(KQSettings::shared().value(KQSettingKeys::rateKey(version)).toBool());
}

TEST_F(BatchRunSheetsTest, duringARunQuitAndTheCloseButtonReachTheQuestionAndTheWindowTakesNoOtherInput)
{
    std::atomic<bool> release {false};
    // Ends on either signal: the test's own release, or the exit flag that is set when Quit is
    // confirmed.
    run->setEngine([&](KQBatchJob, KQBatchQuestions &, KQBatchProgress *, KQBatchControl *) {
        while (!release && !KQDataManager::dataManager().isExitExport())
            QThread::msleep(5);
        return KQBatchSummary {
            .end = KQBatchSummary::End::Completed, .reason = {}, .photoCount = 0, .results = {}};
    });
    QStringList asked;
    int answer = 0; // Cancel: the run goes on
    // Answers with a button's index read at the moment of asking, so the test can change its mind
    // between two questions.
    KQAlert::setPresenter([&](QWidget *, const KQAlertRequest &request) {
        asked << request.message;
        return answer;
    });
    run->start(QDir::tempPath());
    ASSERT_TRUE(run->progressSheet()->isVisible());
    // Nothing modal stands between the window manager's close button and the window.
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
    EXPECT_FALSE(window->windowHandle()->isModal());

    // A click on the window itself does nothing while the run goes on.
    QPushButton probe("probe", window->centralWidget());
    // A child added to a window already on screen stays hidden until it is shown.
    probe.show();
    QSignalSpy clicked(&probe, &QPushButton::clicked);
    QTest::mouseClick(&probe, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 0);

    // Ctrl+Q on the progress sheet and on the window asks the question.
    QTest::keyClick(run->progressSheet(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() == 1; }, 2000));
    EXPECT_EQ(asked.first(), KQLocalized::text("RunningExportQuitTitle"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(run->isRunning());
    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() == 2; }, 2000));

    answer = 1; // Quit
    QTest::keyClick(run->progressSheet(), Qt::Key_Q, Qt::ControlModifier);
    // Quitting hides the window but does not destroy it, so window and run may still be used
    // below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 2000));
    EXPECT_EQ(asked.size(), 3);
    EXPECT_TRUE(KQDataManager::dataManager().isExitExport());
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run->isRunning(); }, 5000));
    QTest::mouseClick(&probe, Qt::LeftButton);
    // The same click counts once the run is over, which shows that the earlier 0 came from the run
    // and not from a dead button.
    EXPECT_EQ(clicked.count(), 1);
    // The presenter refers to local variables, so it is removed before they go. The exit flag
    // belongs to the whole process and would end later runs.
    KQAlert::setPresenter({});
    KQDataManager::dataManager().setExitExport(false);
}

TEST_F(BatchRunSheetsTest, quitFromAnOpenSheetClosesTheWindow)
{
    QDialog sheet(window.get());
    // open() makes the sheet window-modal and returns at once, where exec() would hold the test
    // here. Ctrl+Q then has to work from the sheet, although the sheet blocks the window beneath
    // it.
    sheet.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QTest::keyClick(&sheet, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 2000));
}
