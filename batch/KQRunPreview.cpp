/*
 * Finds out what a run would do by letting the export go through the job in dry-run mode, with
 * fixed answers in place of a user. Sizes and enlargements are computed directly. A job with
 * photos and a folder is then run dry twice, on a changed copy to count existing files and as it
 * stands for the first name.
 */
#include "batch/KQRunPreview.h"

#include "batch/KQBatchExport.h"
#include "batch/KQBatchQuestions.h"
#include "batch/KQBatchRenderer.h"

#include <QDir>

namespace {

// The answers of a preview: every photo written, the existing files
// answered as the sheet says, nobody asked.
class PreviewAnswers : public KQBatchQuestions
{
public:
    explicit PreviewAnswers(KQOnExists onExists)
        : m_onExists(onExists)
    { }

    PhotoBigger askPhotoBigger() override { return PhotoBigger::Continue; }
    NoPicture askNoPicture(const QString &) override { return NoPicture::OK; }
    // Skip, like Ask and Stop, ends up as Replace here, so just Rename can lead to a different
    // name.
    NameRepetition askNameRepetition(const QString &) override
    {
        return m_onExists == KQOnExists::Rename ? NameRepetition::Rename : NameRepetition::Replace;
    }

private:
    KQOnExists m_onExists;
};

KQBatchSummary dryRun(const KQBatchJob &job, KQOnExists onExists)
{
    PreviewAnswers answers(onExists);
    return KQBatchExport(job, answers).savePhotos(KQBatchExport::Mode::DryRun);
}

} // namespace

KQRunPreview KQRunPreview::of(const KQBatchJob &job, KQOnExists onExists)
{
    KQRunPreview preview;
    preview.photoCount = job.photos.size();
    if (job.photos.isEmpty())
        return preview;
    const QList<QSizeF> sizes = KQBatchOutputSizes(job);
    preview.firstSize = KQBatchRenderer::roundedSize(sizes.first());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QSize output = KQBatchRenderer::roundedSize(sizes[i]);
        const QSizeF photo = job.photos[i].photo->photoSize();
        if (output.width() > photo.width() || output.height() > photo.height())
            ++preview.enlargedCount;
    }
    const KQBatchPhoto &first = job.photos.first();
    // Subfolder a, name IMG_1 and format JPG give a/IMG_1.jpg, the name shown when no dry run
    // supplies a path.
    const QString plainName = (first.subfolder.isEmpty() ? QString() : first.subfolder + u'/') + first.name
        + u'.' + job.exportFormat.toLower();
    if (job.folder.isEmpty()) {
        preview.firstName = plainName;
        return preview;
    }

    // Changed on a copy, so that the second dry run still plans its names by the job's own
    // settings.
    KQBatchJob counting = job;
    counting.skipsExisting = true;
    counting.redrawsModified = false;
    preview.existingCount = dryRun(counting, KQOnExists::Skip).existingCount();

    const KQBatchSummary run = dryRun(job, onExists);
    const QString path = run.results.isEmpty() ? QString() : run.results.first().outputPath;
    preview.firstName = path.isEmpty() ? plainName : QDir(job.folder).relativeFilePath(path);
    return preview;
}
