#include "batch/KQBatchExport.h"

#include "batch/KQBatchControl.h"
#include "batch/KQBatchProgress.h"
#include "batch/KQBatchQuestions.h"
#include "batch/KQBatchRenderer.h"
#include "batch/KQEmptyFields.h"
#include "batch/KQOutputNamePlanner.h"
#include "batch/KQRunManifest.h"
#include "core/Utility/KQFileUtility.h"
#include "naming/KQExportNames.h"
#include "pictures/KQGroup.h"
#include "pictures/KQImage.h"
#include "platform/KQAvailableMemory.h"
#include "platform/KQFileIdentity.h"
#include "platform/KQFileSystem.h"
#include "platform/KQImageSource.h"
#include "platform/KQNativePath.h"
#include "platform/KQPendingFile.h"
#include "platform/KQStageTimings.h"
#include "text/KQMetadataFields.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Bytes the decoded bitmap pictures of layout's watermarks take, each file
// once (their headers are read, nothing is decoded); vector pictures are
// drawn at the size they cover, which the output's own need holds.
qint64 watermarkPictureBytes(const KQLayout &layout)
{
    QSet<QString> paths;
    KQGroup::forEachWatermark(layout.overlays(), [&](KQOverlay &overlay) {
        if (const auto *image = dynamic_cast<const KQImage *>(&overlay);
            image && !KQImage::isVectorPath(image->imagePath()))
            paths.insert(image->imagePath());
    });
    qint64 bytes = 0;
    for (const QString &path : std::as_const(paths)) {
        const std::unique_ptr<KQImageSource> source = KQImageSource::open(path);
        const QSize size = source ? source->imageSize(0) : QSize();
        if (size.isValid())
            bytes += 4 * qint64(size.width()) * size.height();
    }
    return bytes;
}

using Outcome = KQBatchPhotoResult::Outcome;

// What a worker hands to the committer for one photo.
struct Rendered
{
    bool isReady = false;
    Outcome outcome = Outcome::Failed;
    QString reason;
    QStringList warnings;
    bool isUnmarked = false;
    QStringList emptyFields;
    std::unique_ptr<KQPendingFile> file;
};

// Why an oversized photo is left out: its output size, and the photo's size
// when the resize rule makes it larger.
QString oversizeReason(QSize output, QSizeF photoSize)
{
    QString reason = QStringLiteral("left out: the output would be %1 × %2 pixels")
                         .arg(output.width())
                         .arg(output.height());
    const QSize photo = KQBatchRenderer::roundedSize(photoSize);
    if (photo != output)
        reason += QStringLiteral(" (the photo is %1 × %2)").arg(photo.width()).arg(photo.height());
    const QString limit = QLocale(QLocale::English).toString(qint64(KQBatchBiggerPhotoPixels));
    return reason + QStringLiteral(", more than %1 pixels").arg(limit);
}

// What is settled for a photo before any is drawn: it is skipped, its output
// being there already, or it fails, its folder not being one.
struct Settled
{
    Outcome outcome = Outcome::Failed;
    QString reason;
    QString outputPath;
};

// The folder of photo below the output folder.
QString folderOf(const KQBatchJob &job, const KQBatchPhoto &photo)
{
    return photo.subfolder.isEmpty() ? job.folder : job.folder + u'/' + photo.subfolder;
}

// Makes the folders of relative (names without "/", ".", "..") below root,
// each one a folder of its own: a link there, even to a folder, is refused,
// so that nothing is written outside root.
bool makeSubfolders(const QString &root, const QString &relative, QString *error)
{
    QString folder = root;
    for (const QString &name : relative.split(u'/')) {
        folder += u'/' + name;
        const QByteArray bytes = KQNativePath::toBytes(folder);
        struct stat status;
        if (::lstat(bytes.constData(), &status) != 0 && ::mkdir(bytes.constData(), 0777) != 0
            && errno != EEXIST) {
            *error
                = QStringLiteral("cannot make the folder %1: %2").arg(folder, KQFileSystem::errorText(errno));
            return false;
        }
        if (::lstat(bytes.constData(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            *error = QStringLiteral("%1 is not a folder (a link or a file is there)").arg(folder);
            return false;
        }
    }
    return true;
}

// The output file name of photo without extension; one made from a file
// name that is not UTF-8 is written as shown.
QString outputName(const KQBatchPhoto &photo)
{
    const KQNamedPhoto::Kind kind = KQNamedPhoto::of(*photo.entry).kind;
    return KQNativePath::shown(KQMendedFileName(photo.name, KQPhotoBaseName(photo.entry->path, kind)));
}

// What the run manifest of the output folder knows of the run's photos.
struct Records
{
    KQRunManifest manifest;
    QList<std::optional<KQRunSource>> sources; // each photo's, nullopt when its file is gone
    QList<qsizetype> matched; // each photo's record in manifest, -1 for none
    QList<bool> isModified; // matched by path only: its source changed since
    bool isFollowed = false; // the names come from the records (existing outputs skipped)
};

// The path by which a re-run knows photo: where it was found, and the frame
// of a file that holds several.
QString foundPath(const KQBatchPhoto &photo)
{
    QString path = photo.foundAs.isEmpty() ? photo.sourceFile.section(u'/', -1) : photo.foundAs;
    if (photo.entry->path.startsWith(photo.sourceFile + u'/'))
        path += photo.entry->path.mid(photo.sourceFile.size());
    return path;
}

// Reads the manifest of the output folder and finds each photo's record:
// first those of an unchanged source, then those of its path alone.
Records matchRecords(const KQBatchJob &job, QStringList *warnings)
{
    Records records {.manifest = KQRunManifest::read(job.folder),
        .sources = {},
        .matched = QList<qsizetype>(job.photos.size(), -1),
        .isModified = QList<bool>(job.photos.size(), false)};
    for (const KQBatchPhoto &photo : job.photos)
        records.sources << KQRunSource::of(photo.sourceFile, foundPath(photo));
    const KQRunManifest::State state = records.manifest.state();
    if (state == KQRunManifest::State::Damaged) {
        *warnings << QStringLiteral("the run manifest cannot be used (%1): outputs there are matched by "
                                    "name, and it is written anew")
                         .arg(records.manifest.problem());
    }
    if (state != KQRunManifest::State::Read) {
        if (job.skipsExisting && state == KQRunManifest::State::Missing
            && !KQFileSystem::folderEntries(job.folder).isEmpty())
            *warnings << QStringLiteral("no run manifest in %1: existing outputs are matched by name")
                             .arg(job.folder);
        return records;
    }
    records.isFollowed = job.skipsExisting;
    const QString extension = job.exportFormat.toLower();
    for (const bool isPathEnough : {false, true}) {
        for (qsizetype i = 0; i < job.photos.size(); ++i) {
            const KQBatchPhoto &photo = job.photos.at(i);
            if (!records.sources.at(i) || records.matched.at(i) >= 0)
                continue;
            const auto fits = [&](const KQRunRecord &record) {
                return record.output.section(u'/', -1).section(u'.', -1).toLower() == extension
                    && record.output.section(u'/', 0, -2) == photo.subfolder;
            };
            records.matched[i] = records.manifest.match(*records.sources.at(i), isPathEnough, fits);
            records.isModified[i] = isPathEnough && records.matched.at(i) >= 0;
        }
    }
    return records;
}

// Keeps in the manifest what became of a shared photo: a file written, or
// one there already (its own by the records, or by today's name rule).
void recordResult(
    Records &records, const KQBatchJob &job, qsizetype position, const KQBatchPhotoResult &result)
{
    const std::optional<KQRunSource> &source = records.sources.at(position);
    if (!source || (result.outcome != Outcome::Written && result.outcome != Outcome::SkippedExisting)
        || !result.outputPath.startsWith(job.folder + u'/'))
        return;
    // An output left alone still shows the source as it was when it was drawn.
    const qsizetype matched = records.matched.at(position);
    const bool isKept = result.outcome == Outcome::SkippedExisting && matched >= 0;
    const KQRunSource drawn = isKept ? records.manifest.records().at(matched).source : *source;
    records.manifest.record(drawn, result.outputPath.mid(job.folder.size() + 1), matched);
    records.matched[position] = -1;
}

// Settles before anything is drawn the photos whose folder cannot be made
// (made here, in a run that writes) and, when existing outputs are skipped,
// those whose planned path is there already; plans the names of the rest.
KQOutputNamePlanner planNames(const KQBatchJob &job, KQBatchExport::Mode mode, const QStringList &leftOut,
    const Records &records, QList<std::optional<Settled>> &settled)
{
    const qsizetype count = job.photos.size();
    const qsizetype shareBegin = job.shard.begin(count);
    const qsizetype shareEnd = job.shard.end(count);
    QHash<QString, QString> folderProblems;
    QList<KQOutputNamePlanner::Photo> photos;
    QStringList sourcePaths;
    for (qsizetype i = 0; i < count; ++i) {
        const KQBatchPhoto &photo = job.photos.at(i);
        sourcePaths << photo.sourceFile << photo.entry->path << photo.entry->resourePath;
        const bool isShared = i >= shareBegin && i < shareEnd;
        bool isPlannable = leftOut.at(i).isEmpty() && KQFileExists(photo.sourceFile);
        if (mode == KQBatchExport::Mode::Write && isShared && !photo.subfolder.isEmpty()) {
            if (!folderProblems.contains(photo.subfolder)) {
                QString problem;
                makeSubfolders(job.folder, photo.subfolder, &problem);
                folderProblems.insert(photo.subfolder, problem);
            }
            if (const QString problem = folderProblems.value(photo.subfolder); !problem.isEmpty()) {
                settled[i] = Settled {.outcome = Outcome::Failed, .reason = problem, .outputPath = {}};
                isPlannable = false;
            }
        }
        const qsizetype matched = records.isFollowed ? records.matched.at(i) : -1;
        photos << KQOutputNamePlanner::Photo {.folder = folderOf(job, photo),
            .name = outputName(photo),
            .isShared = isShared,
            .isPlannable = isPlannable,
            .recordedPath
            = matched >= 0 ? job.folder + u'/' + records.manifest.records().at(matched).output : QString(),
            .isModified = records.isModified.at(i)};
    }
    QStringList recordedOutputs;
    for (const KQRunRecord &record : records.manifest.records())
        recordedOutputs << job.folder + u'/' + record.output;
    KQOutputNamePlanner planner(photos, job.exportFormat.toLower(), sourcePaths,
        {.skipsExisting = job.skipsExisting,
            .isShard = !job.shard.isWhole(),
            .followsRecords = records.isFollowed,
            .redrawsModified = job.redrawsModified,
            .recordedOutputs = recordedOutputs});
    for (qsizetype i = 0; i < count; ++i) {
        if (planner.isThereAlready(i))
            settled[i] = Settled {
                .outcome = Outcome::SkippedExisting, .reason = {}, .outputPath = planner.plannedPath(i)};
    }
    return planner;
}

// Names the file of a photo drawn (a planned one only takes its path):
// result gets its path, and its outcome when naming fails or finds the file
// there. False when the answer to the collision question is Stop; *collided
// is then the existing file.
bool nameOutput(KQOutputNamePlanner &planner, KQBatchQuestions &questions, bool skipsExisting,
    qsizetype position, bool isPlanOnly, Rendered &rendered, KQBatchPhotoResult &result, QString *collided)
{
    if (skipsExisting && !planner.plannedPath(position).isEmpty()) {
        // The path was planned and free; a file that appeared there since is left alone too.
        result.outputPath = planner.plannedPath(position);
        if (isPlanOnly)
            return true;
        if (planner.isRedrawn(position)) {
            if (!rendered.file->replace(result.outputPath, &result.reason))
                result.outcome = Outcome::Failed;
            return true;
        }
        const KQPendingFile::Naming naming = rendered.file->nameAs(result.outputPath, &result.reason);
        if (naming == KQPendingFile::Naming::Failed)
            result.outcome = Outcome::Failed;
        else if (naming == KQPendingFile::Naming::Taken)
            result.outcome = Outcome::SkippedExisting;
        return true;
    }
    const auto ask = [&](const QString &path) { return questions.askNameRepetition(path); };
    for (;;) {
        const KQOutputNamePlanner::Choice choice = planner.choose(position, ask);
        if (choice.kind == KQOutputNamePlanner::Choice::Kind::Stop) {
            *collided = choice.path;
            return false;
        }
        result.outputPath = choice.path;
        if (isPlanOnly) {
            planner.claim(choice.path);
            return true;
        }
        if (choice.kind == KQOutputNamePlanner::Choice::Kind::Replace) {
            if (!rendered.file->replace(choice.path, &result.reason))
                result.outcome = Outcome::Failed;
            else
                planner.claim(choice.path);
            return true;
        }
        const KQPendingFile::Naming naming = rendered.file->nameAs(choice.path, &result.reason);
        if (naming == KQPendingFile::Naming::Failed)
            result.outcome = Outcome::Failed;
        else if (naming == KQPendingFile::Naming::Named)
            planner.claim(choice.path);
        // Taken: something appeared there meanwhile; decide again.
        if (naming != KQPendingFile::Naming::Taken)
            return true;
    }
}

} // namespace

struct KQBatchExport::Run
{
    Run(const KQBatchJob &job, const QList<QSizeF> &sizes, const QStringList &leftOut,
        const QList<std::optional<Settled>> &settled, KQBatchControl *control, int window, qint64 budget)
        : job(job)
        , renderer(job)
        , sizes(sizes)
        , leftOut(leftOut)
        , settled(settled)
        , control(control)
        , outputs(size_t(job.photos.size()))
        , next(job.shard.begin(job.photos.size()))
        , end(job.shard.end(job.photos.size()))
        , window(window)
        , budget(budget)
    {
        for (qsizetype i = 0; i < sizes.size(); ++i)
            needs.push_back(leftOut.at(i).isEmpty() ? memoryNeed(job, i, sizes.at(i)) : 0);
    }

    bool isGoing() const { return !control || control->waitAtGate(); }

    Rendered render(qsizetype position)
    {
        Rendered rendered;
        const KQBatchPhoto &photo = job.photos.at(position);
        if (const std::optional<Settled> &early = settled.at(position)) {
            rendered.outcome = early->outcome;
            rendered.reason = early->reason;
            return rendered;
        }
        if (!KQFileExists(photo.sourceFile)) {
            rendered.outcome = Outcome::SkippedMissing;
            return rendered;
        }
        if (!leftOut.at(position).isEmpty()) {
            rendered.outcome = Outcome::SkippedOversized;
            rendered.reason = leftOut.at(position);
            return rendered;
        }
        if (budget >= 0 && needs.at(size_t(position)) > budget) {
            rendered.reason
                = QStringLiteral("not enough memory: drawing it takes about %1 MB, the run has %2 MB")
                      .arg(needs.at(size_t(position)) >> 20)
                      .arg(budget >> 20);
            return rendered;
        }
        rendered.isUnmarked
            = job.outputOptions.leavesMarksOff(KQBatchRenderer::roundedSize(sizes.at(position)));
        if (!rendered.isUnmarked)
            rendered.emptyFields = KQEmptyFields(job.layout.overlays(),
                KQPhotoForFields(job.photos.at(position).photo, job.outputOptions.strip).get());
        try {
            QImage image = renderer.createOutputImage(
                position, sizes.at(position), &rendered.reason, &rendered.warnings);
            if (image.isNull() || !isGoing())
                return rendered;
            const QByteArray bytes = renderer.encodeOutputImage(std::move(image), position, &rendered.reason);
            if (bytes.isEmpty())
                return rendered;
            rendered.warnings << renderer.metadataWarnings(position);
            const KQStageTimer writing(KQStage::Write);
            rendered.file = KQPendingFile::create(folderOf(job, photo), &rendered.reason);
            if (!rendered.file || !rendered.file->write(bytes, &rendered.reason)) {
                rendered.file.reset();
                return rendered;
            }
            rendered.outcome = Outcome::Written;
        } catch (const std::bad_alloc &) {
            rendered.file.reset();
            rendered.reason = QStringLiteral("not enough memory");
        } catch (const std::exception &exception) {
            rendered.file.reset();
            rendered.reason = QString::fromLocal8Bit(exception.what());
        }
        return rendered;
    }

    // What the run would do with the photo at position, undrawn: a dry run,
    // or another shard's photo (only named, so that names go on as in the
    // whole run). Warnings only for a shared photo.
    Rendered planned(qsizetype position, bool isShared) const
    {
        Rendered rendered;
        rendered.outcome
            = KQFileExists(job.photos.at(position).sourceFile) ? Outcome::Written : Outcome::SkippedMissing;
        if (const std::optional<Settled> &early = settled.at(position)) {
            rendered.outcome = early->outcome;
            rendered.reason = early->reason;
        }
        if (rendered.outcome == Outcome::Written && !leftOut.at(position).isEmpty()) {
            rendered.outcome = Outcome::SkippedOversized;
            rendered.reason = leftOut.at(position);
        }
        rendered.isUnmarked
            = job.outputOptions.leavesMarksOff(KQBatchRenderer::roundedSize(sizes.at(position)));
        if (!rendered.isUnmarked)
            rendered.emptyFields = KQEmptyFields(job.layout.overlays(),
                KQPhotoForFields(job.photos.at(position).photo, job.outputOptions.strip).get());
        if (rendered.outcome == Outcome::Written && isShared)
            rendered.warnings = renderer.watermarkWarnings(position, sizes.at(position))
                + renderer.metadataWarnings(position);
        return rendered;
    }

    void work()
    {
        for (;;) {
            qsizetype position = 0;
            {
                std::unique_lock lock(mutex);
                windowOpened.wait(
                    lock, [&] { return isStopping || next >= end || next < committed + window; });
                if (isStopping || next >= end)
                    return;
                position = next++;
            }
            if (!isGoing() || !reserveMemory(position))
                return;
            Rendered rendered = render(position);
            releaseMemory(position);
            {
                std::lock_guard lock(mutex);
                rendered.isReady = true;
                outputs[size_t(position)] = std::move(rendered);
            }
            ready.notify_all();
        }
    }

    // Waits until the photos in flight leave room for the one at position
    // (or none is in flight) and takes its share. False when the run stops.
    bool reserveMemory(qsizetype position)
    {
        const qint64 need = needs.at(size_t(position));
        if (budget < 0 || need <= 0 || need > budget)
            return true;
        std::unique_lock lock(mutex);
        while (!isStopping && held > 0 && held + need > budget) {
            if (control && control->isCancelled())
                return false;
            memoryFreed.wait_for(lock, std::chrono::milliseconds(20));
        }
        if (isStopping)
            return false;
        held += need;
        return true;
    }

    void releaseMemory(qsizetype position)
    {
        const qint64 need = needs.at(size_t(position));
        if (budget < 0 || need <= 0 || need > budget)
            return;
        {
            std::lock_guard lock(mutex);
            held -= need;
        }
        memoryFreed.notify_all();
    }

    // The worker's result for position; nullopt when the run is cancelled
    // before it comes.
    std::optional<Rendered> take(qsizetype position)
    {
        std::unique_lock lock(mutex);
        while (!outputs[size_t(position)].isReady) {
            if (control && control->isCancelled())
                return std::nullopt;
            ready.wait_for(lock, std::chrono::milliseconds(20));
        }
        return std::move(outputs[size_t(position)]);
    }

    void committedUpTo(qsizetype count)
    {
        {
            std::lock_guard lock(mutex);
            committed = count;
        }
        windowOpened.notify_all();
    }

    void stop()
    {
        {
            std::lock_guard lock(mutex);
            isStopping = true;
        }
        windowOpened.notify_all();
        memoryFreed.notify_all();
    }

    const KQBatchJob &job;
    KQBatchRenderer renderer;
    const QList<QSizeF> &sizes;
    const QStringList &leftOut; // why a photo is left out unread; empty for those that are drawn
    const QList<std::optional<Settled>> &settled; // photos decided before the run: not drawn
    KQBatchControl *control;

    std::mutex mutex;
    std::condition_variable ready;
    std::condition_variable windowOpened;
    std::condition_variable memoryFreed;
    std::vector<Rendered> outputs;
    qsizetype next = 0; // the next photo a worker takes
    qsizetype end = 0; // after the last photo workers draw: the end of the shard
    qsizetype committed = 0; // photos the committer is done with
    qsizetype window; // how far workers may run ahead of the committer
    bool isStopping = false;
    qint64 budget; // bytes the photos in flight may take; -1: unbounded
    std::vector<qint64> needs; // what each photo takes while drawn (memoryNeed)
    qint64 held = 0; // what the photos in flight take
};

KQBatchExport::KQBatchExport(
    KQBatchJob job, KQBatchQuestions &questions, KQBatchProgress *progress, KQBatchControl *control)
    : m_job(std::move(job))
    , m_questions(questions)
    , m_progress(progress)
    , m_control(control)
{ }

KQBatchExport::~KQBatchExport() = default;

KQBatchSummary KQBatchExport::savePhotos(Mode mode)
{
    KQBatchSummary summary;
    const qsizetype count = m_job.photos.size();
    const qsizetype shareBegin = m_job.shard.begin(count);
    const qsizetype shareEnd = m_job.shard.end(count);
    auto isShared = [&](qsizetype position) { return position >= shareBegin && position < shareEnd; };
    summary.photoCount = shareEnd - shareBegin;
    const QString extension = m_job.exportFormat.toLower();
    if (mode == Mode::Write && KQFileSystem::kindOf(m_job.folder) != KQFileSystem::Kind::Folder) {
        summary.end = KQBatchSummary::End::Unwritable;
        summary.reason = QStringLiteral("the output folder “%1” does not exist").arg(m_job.folder);
        return summary;
    }
    if (!KQOutputTypeIdentifier(QStringLiteral("output.") + extension)) {
        summary.end = KQBatchSummary::End::Unwritable;
        summary.reason = QStringLiteral("“%1” is not a format that can be written").arg(m_job.exportFormat);
        return summary;
    }
    if (m_job.photos.isEmpty()) {
        summary.end = KQBatchSummary::End::NothingToDo;
        return summary;
    }

    const QList<QSizeF> sizes = KQBatchOutputSizes(m_job);
    for (qsizetype i = 0; i < sizes.size(); ++i)
        m_job.photos[i].photo->setPhotoOutputSize(sizes[i]);
    QStringList leftOut(sizes.size());
    QList<QSizeF> drawnSizes = sizes; // what the workers will make, for the memory they take
    if (KQBatchHasBiggerPhoto(sizes)) {
        const KQBatchQuestions::PhotoBigger answer = m_questions.askPhotoBigger();
        if (answer == KQBatchQuestions::PhotoBigger::Cancel) {
            summary.end = KQBatchSummary::End::Declined;
            return summary;
        }
        for (qsizetype i = 0; answer == KQBatchQuestions::PhotoBigger::LeaveOut && i < sizes.size(); ++i) {
            if (!KQBatchHasBiggerPhoto({sizes[i]}))
                continue;
            leftOut[i]
                = oversizeReason(KQBatchRenderer::roundedSize(sizes[i]), m_job.photos[i].photo->photoSize());
            drawnSizes[i] = QSizeF();
        }
    }
    for (qsizetype i = 0; i < drawnSizes.size(); ++i) {
        if (!isShared(i))
            drawnSizes[i] = QSizeF(); // another shard's
    }

    if (m_job.layout.overlays().isEmpty())
        summary.warnings << QStringLiteral("no watermark: the photos are only converted");
    Records records = matchRecords(m_job, &summary.warnings);
    QList<std::optional<Settled>> settled(m_job.photos.size());
    KQOutputNamePlanner planner = planNames(m_job, mode, leftOut, records, settled);
    // The decoded pictures of the watermarks are shared by the workers and
    // held through the run: what they take is not there for the photos.
    const qint64 system = mode != Mode::Write ? 0
        : m_availableBytes                    ? *m_availableBytes
                                              : KQAvailableMemory();
    const qint64 available
        = system > 0 ? std::max<qint64>(1, system - watermarkPictureBytes(m_job.layout)) : system;
    const int workers
        = mode == Mode::Write ? workerCount(m_job, drawnSizes, QThread::idealThreadCount(), available) : 0;
    Run run(m_job, sizes, leftOut, settled, m_control, std::max(2 * workers, workers + 2),
        memoryBudget(available));
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        try {
            threads.emplace_back([&run] { run.work(); });
        } catch (const std::system_error &) {
            break; // the system gives no more threads (a limit on them or on memory): fewer workers
        }
    }
    // Without a single worker the committer draws each photo itself.
    const bool isDrawnHere = mode == Mode::Write && threads.empty();
    if (m_progress)
        m_progress->runStarted(summary.photoCount, isDrawnHere ? 1 : int(threads.size()));

    QString collided; // the existing file a Stop answer was about
    QElapsedTimer sinceSaved;
    sinceSaved.start();
    bool isSkip = false;
    for (qsizetype position = 0; position < count; ++position) {
        const KQBatchPhoto &photo = m_job.photos.at(position);
        if (!run.isGoing()) {
            summary.end = KQBatchSummary::End::Cancelled;
            break;
        }
        // Another shard's photo is only named, so that names go on as in the whole run.
        const bool isPlanOnly = mode == Mode::DryRun || !isShared(position);
        std::optional<Rendered> rendered = isPlanOnly ? run.planned(position, isShared(position))
            : isDrawnHere                             ? run.render(position)
                                                      : run.take(position);
        if (!rendered || !run.isGoing()) {
            summary.end = KQBatchSummary::End::Cancelled;
            break;
        }

        KQBatchPhotoResult result {.index = photo.photo->index(),
            .sourcePath = photo.sourceFile,
            .outputPath = {},
            .outcome = rendered->outcome,
            .reason = rendered->reason,
            .warnings = rendered->warnings,
            .isUnmarked = rendered->isUnmarked,
            .emptyFields = rendered->emptyFields};
        if (result.outcome == Outcome::SkippedMissing && !isSkip && isShared(position)) {
            m_questions.askNoPicture(photo.sourceFile);
            isSkip = true;
        }
        bool isStopped = false;
        if (result.outcome == Outcome::SkippedExisting)
            result.outputPath = settled.at(position)->outputPath;
        if (result.outcome == Outcome::Written && !isPlanOnly) {
            const KQStageTimer naming(KQStage::Write);
            isStopped = !nameOutput(planner, m_questions, m_job.skipsExisting, position, isPlanOnly,
                *rendered, result, &collided);
        } else if (result.outcome == Outcome::Written)
            isStopped = !nameOutput(planner, m_questions, m_job.skipsExisting, position, isPlanOnly,
                *rendered, result, &collided);
        if (isStopped) {
            summary.end = KQBatchSummary::End::Stopped;
            summary.reason = collided;
            break;
        }
        if (result.outcome != Outcome::Written)
            result.warnings.clear(); // nothing to warn about in a file that is not there
        // The name stays the photo's even when it failed, as the other shards planned.
        if (result.outcome == Outcome::Failed)
            planner.keepPlannedPath(position);
        rendered.reset();
        run.committedUpTo(position + 1);
        if (!isShared(position))
            continue;
        summary.results << result;
        if (mode == Mode::Write) {
            recordResult(records, m_job, position, result);
            // A run that is killed loses the records of a few seconds at most.
            if (sinceSaved.elapsed() > 2000) {
                records.manifest.save(m_job.folder, m_job.shard, nullptr);
                sinceSaved.restart();
            }
        }
        if (m_progress)
            m_progress->photoFinished(result, summary.results.size(), summary.photoCount);
    }

    run.stop();
    for (std::thread &thread : threads)
        thread.join();
    QString error;
    if (mode == Mode::Write && !records.manifest.save(m_job.folder, m_job.shard, &error))
        summary.warnings << QStringLiteral("the run manifest was not written: %1").arg(error);
    return summary;
}

qint64 KQBatchExport::memoryBudget(qint64 availableBytes)
{
    return availableBytes > 0 ? availableBytes / 4 * 3 : -1;
}

int KQBatchExport::workerCount(
    const KQBatchJob &job, const QList<QSizeF> &outputSizes, int cores, qint64 availableBytes)
{
    int count = job.jobs > 0 ? job.jobs : std::max(cores, 1);
    count = int(std::min<qint64>(count, std::max<qsizetype>(job.photos.size(), 1)));

    const qint64 budget = memoryBudget(availableBytes);
    std::vector<qint64> needs;
    bool isAnyOver = false; // a photo over the budget is failed, not drawn
    for (qsizetype i = 0; i < job.photos.size() && i < outputSizes.size(); ++i) {
        const qint64 need = memoryNeed(job, i, outputSizes[i]);
        if (need > 0 && (budget < 0 || need <= budget))
            needs.push_back(need);
        isAnyOver = isAnyOver || (budget >= 0 && need > budget);
    }
    if (budget < 0 || needs.empty())
        return isAnyOver ? 1 : std::max(count, 1);
    std::sort(needs.begin(), needs.end());
    qint64 held = 0;
    int fitting = 0;
    for (const qint64 need : needs) {
        if (fitting == count || held + need > budget)
            break;
        held += need;
        ++fitting;
    }
    return std::max(fitting, 1);
}

qint64 KQBatchExport::memoryNeed(const KQBatchJob &job, qsizetype position, const QSizeF &outputSize)
{
    const QSize output = KQBatchRenderer::roundedSize(outputSize);
    if (output.isEmpty())
        return 0; // left out, or failing before anything is decoded
    const QString extension = job.exportFormat.toLower();
    const bool isCompressed = extension == QLatin1String("jpg") || extension == QLatin1String("png")
        || extension == QLatin1String("webp") || extension == QLatin1String("avif");
    // 16-bit photos drawn at 16 bits take twice the bytes of a pixel.
    const double pixelBytes = job.outputOptions.isDeep(extension) ? 8 : 4;
    const QSizeF photoSize = job.photos[position].photo->photoSize();
    const double outputPixels = double(output.width()) * output.height();
    const double photoPixels = photoSize.width() * photoSize.height();
    const bool isShrinking = output.width() < photoSize.width() && output.height() < photoSize.height();
    const KQImageBrowserItem &entry = *job.photos[position].entry;
    // A JPEG shrinks while it is decoded, to at most about twice each side.
    const double decoded = isShrinking && entry.repType == KQRepresentationType::Path
            && KQFileTypeCode(entry.path) == KQFileTypeJPEG
        ? std::min(photoPixels, 4 * outputPixels)
        : std::max(photoPixels, outputPixels);
    const double bytes = pixelBytes * decoded + (isShrinking ? pixelBytes * outputPixels : 0)
        + (isCompressed ? outputPixels : pixelBytes * outputPixels);
    return qint64(std::min(bytes, 1e18));
}
