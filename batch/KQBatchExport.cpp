#include "batch/KQBatchExport.h"

#include "batch/KQBatchControl.h"
#include "batch/KQBatchProgress.h"
#include "batch/KQBatchQuestions.h"
#include "batch/KQBatchRenderer.h"
#include "core/Utility/KQFileUtility.h"
#include "naming/KQExportNames.h"
#include "platform/KQAvailableMemory.h"
#include "platform/KQFileIdentity.h"
#include "platform/KQFileSystem.h"
#include "platform/KQNativePath.h"
#include "platform/KQPendingFile.h"

#include <QSet>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Outcome = KQBatchPhotoResult::Outcome;

// What a worker hands to the committer for one photo.
struct Rendered
{
    bool isReady = false;
    Outcome outcome = Outcome::Failed;
    QString reason;
    std::unique_ptr<KQPendingFile> file;
};

// The answer to the collision question, kept for the run.
enum class Collision { NotAsked, Rename, Replace };

} // namespace

struct KQBatchExport::Run
{
    Run(const KQBatchJob &job, const QList<QSizeF> &sizes, KQBatchControl *control, int window)
        : job(job)
        , renderer(job)
        , sizes(sizes)
        , control(control)
        , outputs(size_t(job.photos.size()))
        , window(window)
    {
    }

    bool isGoing() const { return !control || control->waitAtGate(); }

    Rendered render(qsizetype position)
    {
        Rendered rendered;
        const KQBatchPhoto &photo = job.photos.at(position);
        if (!KQFileExists(photo.sourceFile)) {
            rendered.outcome = Outcome::SkippedMissing;
            return rendered;
        }
        try {
            QImage image = renderer.createOutputImage(position, sizes.at(position), &rendered.reason);
            if (image.isNull() || !isGoing())
                return rendered;
            const QByteArray bytes = renderer.encodeOutputImage(std::move(image), position, &rendered.reason);
            if (bytes.isEmpty())
                return rendered;
            rendered.file = KQPendingFile::create(job.folder, &rendered.reason);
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

    void work()
    {
        for (;;) {
            qsizetype position = 0;
            {
                std::unique_lock lock(mutex);
                windowOpened.wait(lock, [&] {
                    return isStopping || next >= qsizetype(outputs.size()) || next < committed + window;
                });
                if (isStopping || next >= qsizetype(outputs.size()))
                    return;
                position = next++;
            }
            if (!isGoing())
                return;
            Rendered rendered = render(position);
            {
                std::lock_guard lock(mutex);
                rendered.isReady = true;
                outputs[size_t(position)] = std::move(rendered);
            }
            ready.notify_all();
        }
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
    }

    const KQBatchJob &job;
    KQBatchRenderer renderer;
    const QList<QSizeF> &sizes;
    KQBatchControl *control;

    std::mutex mutex;
    std::condition_variable ready;
    std::condition_variable windowOpened;
    std::vector<Rendered> outputs;
    qsizetype next = 0;      // the next photo a worker takes
    qsizetype committed = 0; // photos the committer is done with
    qsizetype window;        // how far workers may run ahead of the committer
    bool isStopping = false;
};

KQBatchExport::KQBatchExport(KQBatchJob job, KQBatchQuestions &questions, KQBatchProgress *progress,
                             KQBatchControl *control)
    : m_job(std::move(job))
    , m_questions(questions)
    , m_progress(progress)
    , m_control(control)
{
}

KQBatchExport::~KQBatchExport() = default;

KQBatchSummary KQBatchExport::savePhotos(Mode mode)
{
    KQBatchSummary summary;
    summary.photoCount = m_job.photos.size();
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
    if (KQBatchHasBiggerPhoto(sizes) && m_questions.askPhotoBigger() == KQBatchQuestions::PhotoBigger::Cancel) {
        summary.end = KQBatchSummary::End::Declined;
        return summary;
    }

    std::set<KQFileIdentity> sources;
    for (const KQBatchPhoto &photo : std::as_const(m_job.photos)) {
        for (const QString &path : {photo.sourceFile, photo.entry->path, photo.entry->resourePath}) {
            if (const std::optional<KQFileIdentity> identity = KQFileIdentity::of(path))
                sources.insert(*identity);
        }
    }
    auto isSource = [&](const QString &path) {
        const std::optional<KQFileIdentity> identity = KQFileIdentity::of(path);
        return identity && sources.contains(*identity);
    };
    QSet<QString> claimed; // the dry run's stand-in for the files it would write
    auto isTaken = [&](const QString &path) {
        return KQFileSystem::isOccupied(path) || isSource(path) || claimed.contains(path);
    };
    auto freeVariant = [&](const QString &name) {
        QString path = QStringLiteral("%1/%2.%3").arg(m_job.folder, name, extension);
        for (int n = 1; isTaken(path); ++n)
            path = QStringLiteral("%1/%2_%3.%4").arg(m_job.folder, name).arg(n, 3, 10, QLatin1Char('0')).arg(extension);
        return path;
    };

    const qsizetype count = m_job.photos.size();
    const int workers = mode == Mode::Write
        ? workerCount(m_job, sizes, QThread::idealThreadCount(), KQAvailableMemory())
        : 0;
    Run run(m_job, sizes, m_control, std::max(2 * workers, workers + 2));
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&run] { run.work(); });
    if (m_progress)
        m_progress->runStarted(count, workers);

    Collision collision = Collision::NotAsked;
    bool isSkip = false;
    for (qsizetype position = 0; position < count; ++position) {
        const KQBatchPhoto &photo = m_job.photos.at(position);
        if (!run.isGoing()) {
            summary.end = KQBatchSummary::End::Cancelled;
            break;
        }
        std::optional<Rendered> rendered;
        if (mode == Mode::Write) {
            rendered = run.take(position);
        } else {
            rendered.emplace();
            rendered->outcome = KQFileExists(photo.sourceFile) ? Outcome::Written : Outcome::SkippedMissing;
        }
        if (!rendered || !run.isGoing()) {
            summary.end = KQBatchSummary::End::Cancelled;
            break;
        }

        KQBatchPhotoResult result{.index = photo.photo->index(),
                                  .sourcePath = photo.sourceFile,
                                  .outputPath = {},
                                  .outcome = rendered->outcome,
                                  .reason = rendered->reason};
        if (result.outcome == Outcome::SkippedMissing && !isSkip) {
            m_questions.askNoPicture(photo.sourceFile);
            isSkip = true;
        }
        bool isStopped = false;
        if (result.outcome == Outcome::Written) {
            // A name made from a file name that is not UTF-8 is written as shown.
            const QString name
                = KQNativePath::shown(KQMendedFileName(photo.name, KQPhotoBaseName(photo.entry->path)));
            const QString plain = QStringLiteral("%1/%2.%3").arg(m_job.folder, name, extension);
            for (;;) {
                QString path = plain;
                if (collision == Collision::NotAsked && isTaken(path)) {
                    const KQBatchQuestions::NameRepetition answer = m_questions.askNameRepetition(path);
                    if (answer == KQBatchQuestions::NameRepetition::Stop) {
                        isStopped = true;
                        summary.reason = path;
                        break;
                    }
                    collision = answer == KQBatchQuestions::NameRepetition::Rename ? Collision::Rename
                                                                                   : Collision::Replace;
                }
                if (collision == Collision::Rename || (collision == Collision::Replace && isSource(path)))
                    path = freeVariant(name);
                result.outputPath = path;
                if (mode == Mode::DryRun) {
                    claimed.insert(path);
                    break;
                }
                if (collision == Collision::Replace && KQFileSystem::isOccupied(path)) {
                    if (!rendered->file->replace(path, &result.reason))
                        result.outcome = Outcome::Failed;
                    break;
                }
                const KQPendingFile::Naming naming = rendered->file->nameAs(path, &result.reason);
                if (naming == KQPendingFile::Naming::Failed)
                    result.outcome = Outcome::Failed;
                // Taken: something appeared there meanwhile; decide again.
                if (naming != KQPendingFile::Naming::Taken)
                    break;
            }
        }
        if (isStopped) {
            summary.end = KQBatchSummary::End::Stopped;
            break;
        }
        rendered.reset();
        summary.results << result;
        run.committedUpTo(position + 1);
        if (m_progress)
            m_progress->photoFinished(result, summary.results.size(), count);
    }

    run.stop();
    for (std::thread &thread : threads)
        thread.join();
    return summary;
}

int KQBatchExport::workerCount(const KQBatchJob &job, const QList<QSizeF> &outputSizes, int cores,
                               qint64 availableBytes)
{
    int count = job.jobs > 0 ? job.jobs : std::max(cores, 1);
    count = int(std::min<qint64>(count, std::max<qsizetype>(job.photos.size(), 1)));

    const QString extension = job.exportFormat.toLower();
    const bool isCompressed = extension == QLatin1String("jpg") || extension == QLatin1String("png");
    qint64 largest = 0;
    for (qsizetype i = 0; i < job.photos.size() && i < outputSizes.size(); ++i) {
        const QSize output = KQBatchRenderer::roundedSize(outputSizes[i]);
        const QSizeF photoSize = job.photos[i].photo->photoSize();
        const double outputPixels = double(output.width()) * output.height();
        const double photoPixels = photoSize.width() * photoSize.height();
        const bool isShrinking = output.width() < photoSize.width() && output.height() < photoSize.height();
        const KQImageBrowserItem &entry = *job.photos[i].entry;
        // A JPEG shrinks while it is decoded, to at most about twice each side.
        const double decoded = isShrinking && entry.repType == KQRepresentationType::Path
                && KQFileTypeCode(entry.path) == KQFileTypeJPEG
            ? std::min(photoPixels, 4 * outputPixels)
            : std::max(photoPixels, outputPixels);
        const double bytes = 4 * decoded + (isShrinking ? 4 * outputPixels : 0)
            + (isCompressed ? outputPixels : 4 * outputPixels);
        largest = std::max(largest, qint64(std::min(bytes, 1e18)));
    }
    if (availableBytes > 0 && largest > 0)
        count = int(std::min<qint64>(count, availableBytes / 4 * 3 / largest));
    return std::max(count, 1);
}
