#include "import/ui/KQImportController.h"

#include "batch/KQBatchInput.h"
#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/Utility/KQFileUtility.h"
#include "editor/operations/KQEditHistory.h"
#include "editor/operations/KQRemovePhotos.h"
#include "editor/strip/KQPhotoStrip.h"
#include "import/KQImportDelegate.h"
#include "import/KQImportOptions.h"
#include "import/KQImportTexts.h"
#include "import/KQPhotoImporter.h"
#include "import/ui/KQProcessingSheet.h"
#include "platform/KQRecentFiles.h"
#include "platform/ui/KQAlert.h"
#include "platform/ui/KQThumbnailGrid.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>

namespace {

// The strip grows at most this often while an import runs.
constexpr int stripRefreshMs = 150;

// Name order as people read it: "img2" before "img10", case aside.
bool isBeforeByName(const QString &a, const QString &b)
{
    // Each name has its own cursor, since runs of digits may differ in length and still be equal.
    // For "img2" and "img10" the letters match, then "2" is shorter than "10", so "img2" comes
    // first.
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype endA = i, endB = j;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
            // Compare the runs as numbers of any length: leading zeros aside, longer is larger.
            QStringView runA = QStringView(a).mid(i, endA - i), runB = QStringView(b).mid(j, endB - j);
            // Stops at one digit, so that "000" becomes "0" and not an empty run.
            while (runA.size() > 1 && runA.front() == u'0')
                runA = runA.mid(1);
            while (runB.size() > 1 && runB.front() == u'0')
                runB = runB.mid(1);
            if (runA.size() != runB.size())
                return runA.size() < runB.size();
            // Both runs have the same length here, so comparing them as text gives the order of
            // their values.
            if (const int order = runA.compare(runB); order != 0)
                return order < 0;
            // Equal numbers decide nothing: "img02" and "img2" tie here, and the comparison goes
            // on behind both runs.
            i = endA;
            j = endB;
            continue;
        }
        const QChar x = a[i].toCaseFolded(), y = b[j].toCaseFolded();
        if (x != y)
            return x < y;
        ++i;
        ++j;
    }
    // At least one name is used up, and the one with less left comes first. The remainders count,
    // not the full sizes, because skipped zeros may have moved the cursors apart. Names that tie
    // give false both ways, as std::sort requires.
    return a.size() - i < b.size() - j;
}

// Files of a run, one line each with what became of it ("logo.svg: drawn
// without its text"); a long list ends in a count.
QString problemLines(const QList<KQImportProblem> &files)
{
    constexpr qsizetype shownAtMost = 8;
    QStringList lines;
    for (const KQImportProblem &file : files.first(std::min(files.size(), shownAtMost)))
        lines << QStringLiteral("%1: %2").arg(QFileInfo(file.path).fileName(), file.reason);
    if (files.size() > shownAtMost)
        lines << KQImportText("MoreFiles").arg(files.size() - shownAtMost);
    return lines.join(u'\n');
}

// What the end of a run tells, in one alert: photos already in the batch,
// files that could not be opened, files in the batch that give no picture,
// pictures drawn in part; nothing when the run went plainly.
std::optional<KQAlertRequest> endOfRunAlert(const KQImportResult &result)
{
    const bool isRepeated = !result.repeatedFileNames.isEmpty();
    const bool isNotOpened = !result.skippedFiles.isEmpty() || !result.emptyPhotos.isEmpty();
    if (!isRepeated && !isNotOpened && result.partlyDrawnPictures.isEmpty())
        return std::nullopt;
    QStringList informative;
    if (isRepeated)
        informative << KQImportText("imagesFiltered");
    if (!result.skippedFiles.isEmpty())
        informative << KQImportText("NotOpened").arg(problemLines(result.skippedFiles));
    if (!result.emptyPhotos.isEmpty())
        informative << KQImportText("EmptyPictures").arg(problemLines(result.emptyPhotos));
    if (!result.partlyDrawnPictures.isEmpty())
        informative << KQImportText("PartlyDrawn").arg(problemLines(result.partlyDrawnPictures));
    const char *title = isRepeated ? "can'tAddRepeatedly"
        : isNotOpened              ? "NotOpenedTitle"
                                   : "PartlyDrawnTitle";
    return KQAlertRequest {.message = KQImportText(title),
        .informativeText = informative.join(QStringLiteral("\n\n")),
        .buttons = {KQImportText("OK")}};
}

} // namespace

// The importer's questions and reports, answered by the controller's sheet,
// alerts and strip. Every call arrives on the main thread.
class KQImportController::Delegate : public KQImportDelegate
{
public:
    explicit Delegate(KQImportController &controller)
        : m_controller(controller)
    { }

    void showProcessingView() override { m_controller.runDidStart(); }
    void willAddPhoto(const QString &path) override { m_controller.willAddPhoto(path); }
    void hideProcessingView() override
    {
        // m_sheet is a child of the window and a guarded pointer, so it reads as null once the
        // window has deleted the sheet.
        if (m_controller.m_sheet)
            m_controller.m_sheet->end();
    }

    // The duplicate alert comes with the run's end, so that one alert tells
    // all a run has to say.
    void showDuplicateAlert(const QString &) override { }

    void importDidFinish(const KQImportResult &result) override
    {
        // The alert returns only when it has been answered, so importFinished, emitted by
        // runDidEnd, comes after it. Until then the run keeps its place at the front of m_runs.
        if (const std::optional<KQAlertRequest> alert = endOfRunAlert(result))
            KQAlert::run(m_controller.m_window, *alert);
        m_controller.runDidEnd();
    }

    void reloadStrip(qint64 selectIndex) override
    {
        // The reload shows the full list, so a refresh still waiting on the timer is no longer
        // needed.
        m_controller.m_stripRefresh->stop();
        if (m_controller.m_strip)
            m_controller.m_strip->reload(int(selectIndex));
    }

    void refreshStartView() override
    {
        emit m_controller.photoCountChanged(int(m_controller.m_data.photoCount()));
    }

    bool confirmRemovingAllPhotos() override
    {
        // Set only while the strip's allPhotosMissing is being handled.
        if (m_controller.m_isConfirmed)
            return true;
        const int pressed = KQAlert::run(m_controller.m_window,
            {.message = KQImportText("RemoveAllPhotosTitle"),
                .informativeText = KQImportText("RemoveAllPhotos"),
                .buttons = {KQImportText("OK"), KQImportText("Cancel")}});
        // The index of the pressed button: 0 is OK, and any other answer keeps the photos.
        return pressed == 0;
    }

    void photoListDidBecomeEmpty() override { emit m_controller.photoListBecameEmpty(); }

private:
    KQImportController &m_controller;
};

KQImportController::KQImportController(QWidget *window)
    : KQImportController(window, KQDataManager::dataManager(), KQOverlayManager::overlayManager())
{ }

// Members are initialised in the order of their declaration, so m_delegate must stay declared
// before m_importer, which receives its pointer.
KQImportController::KQImportController(QWidget *window, KQDataManager &data, KQOverlayManager &overlays)
    : QObject(window)
    , m_window(window)
    , m_data(data)
    , m_overlays(overlays)
    , m_delegate(std::make_unique<Delegate>(*this))
    , m_importer(std::make_unique<KQPhotoImporter>(data, overlays, m_delegate.get()))
    , m_sheet(new KQProcessingSheet(window))
    , m_stripRefresh(new QTimer(this))
{
    connect(m_sheet, &KQProcessingSheet::cancelRequested, this, &KQImportController::cancelImport);
    // Single shot: photoDidJoin starts the timer again when a later photo needs it.
    m_stripRefresh->setSingleShot(true);
    connect(m_stripRefresh, &QTimer::timeout, this, [this] {
        if (m_strip)
            m_strip->refresh();
    });
}

KQImportController::~KQImportController()
{
    // The runs still call the delegate while they wind down.
    m_importer->cancel();
    // Destroyed by hand because m_sheet, m_stripRefresh and m_runs are declared after m_importer
    // and would otherwise go before it, while the delegate's calls still use them.
    m_importer.reset();
    delete m_sheet;
}

void KQImportController::setPhotoStrip(KQPhotoStrip *strip)
{
    // Without this the former strip's drops and removals would still reach this controller.
    if (m_strip)
        disconnect(m_strip, nullptr, this, nullptr);
    m_strip = strip;
    if (!strip)
        return;
    strip->setPreloader(&m_importer->preloader());
    connect(strip, &KQPhotoStrip::filesDropped, this, &KQImportController::insertPaths);
    // The index sent along is ignored; removeSelected asks the strip for its selection.
    connect(strip, &KQPhotoStrip::removeRequested, this, [this](int) {
        removeSelected();
        m_strip->grid()->setFocus(); // Delete again removes the next one
    });
    connect(strip, &KQPhotoStrip::missingPhotosRemoved, this, &KQImportController::photoCountChanged);
    connect(strip, &KQPhotoStrip::allPhotosMissing, this, [this] {
        // The flag answers confirmRemovingAllPhotos for this one call and is reset right after, so
        // that a later Remove All asks again. The importer is called directly, not through
        // removeRecorded, so nothing is added to the history.
        m_isConfirmed = true;
        m_importer->removeAllPhotosAction();
        m_isConfirmed = false;
        // The files are gone: no undo can bring these photos back.
        if (m_history)
            m_history->clear();
    });
}

KQPhotoImporter &KQImportController::importer()
{
    return *m_importer;
}

KQProcessingSheet *KQImportController::processingSheet() const
{
    return m_sheet;
}

bool KQImportController::isImporting() const
{
    return m_importer->isRunning();
}

QStringList KQImportController::filesToImport(const QStringList &paths, QHash<QString, FoundIn> *foundIn)
{
    QStringList files;
    for (const QString &path : paths) {
        if (!QFileInfo(path).isDir()) {
            files << path;
            continue;
        }
        QStringList pictures = KQPicturesInFolder(path);
        std::sort(pictures.begin(), pictures.end(), isBeforeByName);
        if (foundIn) {
            const QString top = QDir::cleanPath(path);
            for (const QString &picture : std::as_const(pictures)) {
                foundIn->insert(picture,
                    {KQBatchInput::subfolderOf(picture, top),
                        picture.startsWith(top + u'/') ? picture.mid(top.size() + 1)
                                                       : picture.section(u'/', -1)});
            }
        }
        files << pictures;
    }
    return files;
}

void KQImportController::openPhotos()
{
    QStringList patterns;
    // Each suffix is listed in upper case too, for dialogs that match patterns by case.
    for (const QString &suffix : KQPhotoImporter::allowedFileSuffixes())
        patterns << QStringLiteral("*.%1").arg(suffix) << QStringLiteral("*.%1").arg(suffix.toUpper());
    const QString filter = QStringLiteral("%1 (%2)").arg(KQImportText("ImportableFiles"), patterns.join(' '));
    const QStringList files = QFileDialog::getOpenFileNames(m_window, KQImportText("ChoosePhoto"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), filter);
    // Empty when the dialog was cancelled; no run starts then and importFinished is not emitted.
    if (!files.isEmpty())
        importPaths(files);
}

void KQImportController::addFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(m_window, KQImportText("AddFolder"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    if (!folder.isEmpty())
        importPaths({folder});
}

void KQImportController::importPaths(const QStringList &paths)
{
    startRun(paths, -1);
}

void KQImportController::insertPaths(const QStringList &paths, int index)
{
    // startRun reads a negative index as "append", so a drop is held at 0 or above.
    startRun(paths, std::max(0, index));
}

void KQImportController::startRun(const QStringList &paths, int insertIndex)
{
    // What the user chose (a folder as a folder) goes in the desktop's list
    // of recent files, which File ▸ Open Recent shows. A list that cannot
    // be read is the desktop's to mend: the import goes on.
    QString error;
    if (!paths.isEmpty()
        && !KQRecentFiles().add(
            paths, QLatin1String(recentFilesApplication), QStringLiteral("'ovelin %u'"), &error))
        qWarning("ovelin: %s", qPrintable(error));
    const QStringList files = filesToImport(paths, &m_foundIn);
    if (files.isEmpty()) {
        // Nothing to run (an empty folder): the end is announced all the same.
        QMetaObject::invokeMethod(this, &KQImportController::importFinished, Qt::QueuedConnection);
        return;
    }
    RunFiles run;
    run.fileCount = int(files.size());
    for (int i = 0; i < files.size(); ++i)
        run.positionOfFile.insert(files[i], i);
    m_runs.append(run);

    QList<QUrl> urls;
    urls.reserve(files.size());
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    m_importer->addItemsFromURLs(urls, insertIndex >= 0, insertIndex);
}

void KQImportController::runDidStart()
{
    m_isFirstOfRun = true;
    // Without an entry the count is 0, which makes the bar a busy one.
    const int fileCount = m_runs.isEmpty() ? 0 : m_runs.first().fileCount;
    if (m_sheet)
        m_sheet->begin(KQImportText("Loading..."), fileCount);
}

void KQImportController::willAddPhoto(const QString &path)
{
    // A frame's path is "<file>/<name>…": its file is what the bar counts.
    int position = -1;
    if (!m_runs.isEmpty()) {
        const QHash<QString, int> &files = m_runs.first().positionOfFile;
        // The path is tried as a file first, then its parent: "/p/a.gif/frame" is not in the
        // table, but "/p/a.gif" is. With neither found, position stays -1 and the bar is given 0;
        // the third file, at position 2, gives 3.
        position = files.value(path, -1);
        if (position < 0)
            position = files.value(QFileInfo(path).path(), -1);
    }
    if (m_sheet)
        m_sheet->setProgress(QStringLiteral("%1:%2").arg(KQImportText("LoadingPhoto"), path), position + 1);
    // The importer adds the photo when this call returns; look once it has.
    QMetaObject::invokeMethod(
        this, [this, path] { photoDidJoin(path); }, Qt::QueuedConnection);
}

void KQImportController::photoDidJoin(const QString &path)
{
    int index = -1;
    const QList<KQImageBrowserItemPtr> entries = m_data.items();
    // Photos join near the end of the list, or at the drop position: search from the back.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        if (entries[i]->path == path) {
            index = int(i);
            break;
        }
    }
    // m_isFirstOfRun is left as it is here, so the next photo that is found counts as the first.
    if (index < 0)
        return; // removed again meanwhile

    // With nothing selected, the strip is reloaded to select this photo. Otherwise the selection
    // is not touched and the timer refreshes the strip as soon as control is back in the event
    // loop.
    if (m_isFirstOfRun) {
        m_isFirstOfRun = false;
        emit photoCountChanged(int(entries.size()));
        if (m_strip && m_strip->selectedIndex() < 0)
            m_strip->reload(index);
        else
            m_stripRefresh->start(0);
        emit firstPhotoAdded(index);
    } else if (!m_stripRefresh->isActive()) {
        // A timer already running is not restarted, or photos arriving faster than the interval
        // would put the refresh off for as long as they came. One started at 0 ms fires at 150 ms
        // and also covers a photo that joined at 100 ms.
        m_stripRefresh->start(stripRefreshMs);
    }
    emit photoAdded(index);
}

void KQImportController::runDidEnd()
{
    if (!m_runs.isEmpty())
        m_runs.removeFirst();
    emit importFinished();
}

void KQImportController::removeSelected()
{
    if (!m_strip)
        return;
    const qint64 index = m_strip->selectedIndex();
    // The index is captured by value, so the record and the importer's action name the same photo
    // even if the selection changes in between.
    removeRecorded({index}, [this, index] { return m_importer->removePhotoAction(index); });
}

void KQImportController::removeAll()
{
    std::set<qint64> all;
    for (qint64 index = 0; index < m_data.photoCount(); ++index)
        all.insert(index);
    removeRecorded(all, [this] { return m_importer->removeAllPhotosAction(); });
}

void KQImportController::removeRecorded(const std::set<qint64> &indexes, const std::function<bool()> &remove)
{
    if (!m_history) {
        remove();
        return;
    }
    // Recorded before the importer removes the photos, pushed once it has.
    auto removal = std::make_unique<KQRemovePhotos>(
        KQEditedLayout {.data = &m_data, .overlays = &m_overlays}, indexes, true);
    // When remove reports that nothing was done, for instance after a refusal, the record is freed
    // with its unique_ptr and the history stays as it was.
    if (remove())
        m_history->push(removal.release());
}

void KQImportController::cancelImport()
{
    // Only the importer is told; the sheet stays until the importer calls hideProcessingView.
    m_importer->cancel();
}
