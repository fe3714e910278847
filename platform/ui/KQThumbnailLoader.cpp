#include "platform/ui/KQThumbnailLoader.h"

#include <QThreadPool>

namespace {
// Enough for a full strip on a wide screen, twice over.
constexpr size_t maxWaiting = 64;
} // namespace

KQThumbnailLoader::KQThumbnailLoader(QObject *parent)
    : QObject(parent)
    , m_pool(std::make_unique<QThreadPool>())
{
    // Two workers: thumbnails come quickly without taking the import's cores.
    m_pool->setMaxThreadCount(2);
}

KQThumbnailLoader::~KQThumbnailLoader()
{
    cancelWaiting();
    m_pool->waitForDone();
}

void KQThumbnailLoader::request(const QString &key, std::function<QImage()> load)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_pending.contains(key))
            return;
        m_pending.insert(key);
        m_waiting.push_front({key, std::move(load)});
        while (m_waiting.size() > maxWaiting) {
            m_pending.remove(m_waiting.back().key);
            m_waiting.pop_back();
        }
    }
    m_pool->start([this] { runNext(); });
}

bool KQThumbnailLoader::isPending(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_pending.contains(key);
}

void KQThumbnailLoader::cancelWaiting()
{
    QMutexLocker lock(&m_mutex);
    for (const Job &job : m_waiting)
        m_pending.remove(job.key);
    m_waiting.clear();
}

void KQThumbnailLoader::waitForDone()
{
    m_pool->waitForDone();
}

void KQThumbnailLoader::runNext()
{
    Job job;
    {
        QMutexLocker lock(&m_mutex);
        // More tasks than jobs are started when requests were dropped.
        if (m_waiting.empty())
            return;
        job = std::move(m_waiting.front());
        m_waiting.pop_front();
    }
    const QImage thumbnail = job.load ? job.load() : QImage();
    // Reported before it stops being pending, so a cell drawn in between
    // does not ask for it again.
    emit loaded(job.key, thumbnail);
    QMutexLocker lock(&m_mutex);
    m_pending.remove(job.key);
}
