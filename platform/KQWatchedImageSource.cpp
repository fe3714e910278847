/*
 * Wraps an image source so that a file shrinking during a read turns into an error instead of a
 * picture built from missing data. The opening function runs inside a watch scope, and the same
 * watch then moves into the wrapper, which opens a new scope around the calls that may read. Once
 * the watch has seen a cut, size, decode, thumbnail and property calls return their empty value,
 * and the error string names the cut.
 */
#include "platform/KQWatchedImageSource.h"

#include "platform/KQFailure.h"
#include "platform/KQImageSource.h"
#include "platform/KQMappedFile.h"

namespace {

QString cutShortReason()
{
    return QStringLiteral("the file was cut short while it was being read");
}

class WatchedSource final : public KQImageSource
{
public:
    WatchedSource(std::unique_ptr<KQImageSource> source, KQMappedFileWatch watch)
        : m_source(std::move(source))
        , m_watch(std::move(watch))
    { }

    int imageCount() const override
    {
        const KQMappedFileWatch::Scope scope(m_watch);
        return m_source->imageCount();
    }

    bool hasUncountedImages() const override { return m_source->hasUncountedImages(); }

    qint64 decodedPixels(int index) override
    {
        const KQMappedFileWatch::Scope scope(m_watch);
        return m_source->decodedPixels(index);
    }

    QSize imageSize(int index) override { return watched(&KQImageSource::imageSize, QSize(), index); }
    QImage decodeImage(int index) override { return watched(&KQImageSource::decodeImage, QImage(), index); }
    QImage thumbnail(int index, const KQThumbnailOptions &options) override
    {
        return watched(&KQImageSource::thumbnail, QImage(), index, options);
    }
    QVariantMap properties(int index) override
    {
        return watched(&KQImageSource::properties, QVariantMap(), index);
    }

    QString errorString() const override
    {
        // The cut takes precedence over the decoder's own message, which may be empty if it
        // decoded the zeros without complaint.
        return m_watch.sawCutShortFile() ? cutShortReason() : m_source->errorString();
    }

private:
    // Checks the watch twice: beforehand, to skip the decoder after an earlier cut, and
    // afterwards, to discard a result made while the file shrank.
    template<typename Result, typename... Parameters, typename... Arguments>
    Result watched(Result (KQImageSource::*call)(Parameters...), Result failed, Arguments &&...arguments)
    {
        if (m_watch.sawCutShortFile())
            return failed;
        Result result;
        {
            const KQMappedFileWatch::Scope scope(m_watch);
            result = (m_source.get()->*call)(std::forward<Arguments>(arguments)...);
        }
        return m_watch.sawCutShortFile() ? failed : result;
    }

    std::unique_ptr<KQImageSource> m_source;
    KQMappedFileWatch m_watch;
};

} // namespace

std::unique_ptr<KQImageSource> KQOpenWatchedImageSource(
    const std::function<std::unique_ptr<KQImageSource>(QString *error)> &open, QString *error)
{
    KQMappedFileWatch watch;
    std::unique_ptr<KQImageSource> source;
    {
        const KQMappedFileWatch::Scope scope(watch);
        source = open(error);
    }
    // Tested before the null check, so a source that opened despite the cut is dropped too.
    if (watch.sawCutShortFile())
        return KQFail(error, cutShortReason(), nullptr);
    if (!source)
        return nullptr;
    return std::make_unique<WatchedSource>(std::move(source), std::move(watch));
}
