/*
 * Decides whether a zoom needs more photo pixels than the canvas bitmap has, and if so decodes
 * them on a low-priority thread. want() turns a request into a scale denominator and, when that or
 * the path is new, queues a decode; the answer returns to deliver(), which keeps the image and
 * announces it. The shared counter m_generation ties both ends together: a new or cancelled
 * request raises it, and work carrying an older number is dropped.
 */
#include "editor/KQPhotoDetail.h"

#include "core/KQScreenImage.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Lives on the detail's thread: decodes, and drops a request that a newer
// one made stale before it started.
class DetailWorker : public QObject
{
    Q_OBJECT

public:
    explicit DetailWorker(const std::atomic<quint64> &generation)
        : m_generation(generation)
    { }

    void decode(quint64 generation, const QString &path, const QVariantMap &properties, int maxSide)
    {
        if (generation != m_generation.load())
            return;
        QImage image = KQScreenImageOfFile(path, properties, {.maxPixelSize = maxSide});
        // The decode can take long enough for a newer request to arrive, so the number is checked
        // again.
        if (generation == m_generation.load())
            emit decoded(generation, image);
    }

signals:
    void decoded(quint64 generation, const QImage &image);

private:
    const std::atomic<quint64> &m_generation;
};

} // namespace

KQPhotoDetail::KQPhotoDetail(QObject *parent)
    : QObject(parent)
{
    // Has no parent: an object with one cannot change threads.
    auto *worker = new DetailWorker(m_generation);
    m_worker = worker;
    worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    connect(this, &KQPhotoDetail::decodeRequested, worker, &DetailWorker::decode);
    connect(worker, &DetailWorker::decoded, this,
        [this](quint64 generation, const QImage &image) { deliver(generation, image); });
    m_thread.setObjectName(QStringLiteral("photo detail"));
    m_thread.start(QThread::LowPriority);
}

KQPhotoDetail::~KQPhotoDetail()
{
    // A decode under way runs to its end, but its result goes stale here. wait() must return
    // before the members go, since the worker reads m_generation by reference.
    ++m_generation;
    m_thread.quit();
    m_thread.wait();
}

int KQPhotoDetail::denominatorFor(const Request &request)
{
    const double longSide = std::max(request.photoSize.width(), request.photoSize.height());
    if (longSide <= 0 || request.devicePixelsPerPhotoPixel <= 0)
        return 0;
    const double needed = std::min(request.devicePixelsPerPhotoPixel, 1.0);
    const double bitmapScale = request.bitmapLongSide / longSide;
    // Within a pixel across the photo the bitmap shows all there is.
    if (bitmapScale * longSide >= needed * longSide - 1)
        return 0;
    // The smallest scale whose pixels are at least as many as the canvas shows.
    int denominator = 1;
    // For a 6000 x 4000 photo shown at 0.4, 1/8 and 1/4 are too coarse, so 1/2 is chosen.
    for (const int candidate : {8, 4, 2}) {
        if (1.0 / candidate >= needed - 1e-9) {
            denominator = candidate;
            break;
        }
    }
    const auto bytesAt = [&](int d) {
        return std::ceil(request.photoSize.width() / d) * std::ceil(request.photoSize.height() / d) * 4;
    };
    // Over budget the detail gets coarser: 10000 x 8000 takes 320,000,000 bytes at full size but
    // 80,000,000 at 1/2, which fits. A result no finer than the bitmap is not worth decoding.
    while (denominator < 8 && bytesAt(denominator) > imageBudgetBytes)
        denominator *= 2;
    if (bytesAt(denominator) > imageBudgetBytes || 1.0 / denominator <= bitmapScale)
        return 0;
    return denominator;
}

void KQPhotoDetail::want(const Request &request)
{
    const int denominator = denominatorFor(request);
    if (denominator == 0) {
        clear();
        return;
    }
    if (request.path == m_path && denominator == m_denominator)
        return;
    m_path = request.path;
    m_denominator = denominator;
    release();
    const double longSide = std::max(request.photoSize.width(), request.photoSize.height());
    const quint64 generation = ++m_generation;
    m_photoWidth = request.photoSize.width();
    emit decodeRequested(
        generation, request.path, request.properties, int(std::ceil(longSide / denominator)));
}

void KQPhotoDetail::clear()
{
    ++m_generation;
    m_path.clear();
    m_denominator = 0;
    release();
}

// A full-size detail is a hundred megabytes whose pages the system takes
// back for several milliseconds: that is done on the detail's thread.
void KQPhotoDetail::release()
{
    m_scale = 0;
    if (m_image.isNull())
        return;
    QMetaObject::invokeMethod(
        m_worker, [image = std::exchange(m_image, QImage())] {}, Qt::QueuedConnection);
}

void KQPhotoDetail::deliver(quint64 generation, const QImage &image)
{
    if (generation != m_generation.load() || image.isNull() || m_photoWidth <= 0)
        return;
    release();
    // release() zeroes the scale, so it is set afterwards, from the decoded width: 3000 of 6000
    // gives 0.5.
    m_image = image;
    m_scale = image.width() / m_photoWidth;
    emit ready();
}

#include "KQPhotoDetail.moc"
