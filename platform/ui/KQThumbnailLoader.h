#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

class QThreadPool;

// Makes thumbnails on worker threads, newest request first, so the cells
// just scrolled into view come before those that scrolled past. Only the
// newest requests are kept waiting; an older one is dropped and asked again
// when its cell is drawn.
class KQThumbnailLoader : public QObject
{
    Q_OBJECT

public:
    explicit KQThumbnailLoader(QObject *parent = nullptr);
    // Drops the waiting requests and waits for those under way.
    ~KQThumbnailLoader() override;

    // Queues load under key; nothing when key is already waiting or under way.
    void request(const QString &key, std::function<QImage()> load);
    bool isPending(const QString &key) const;
    // Drops every waiting request (those under way still report).
    void cancelWaiting();
    // Blocks until nothing waits or runs, for tests and benchmarks.
    void waitForDone();

signals:
    // The thumbnail of key, made on a worker thread (null: no picture).
    void loaded(const QString &key, const QImage &thumbnail);

private:
    struct Job
    {
        QString key;
        std::function<QImage()> load;
    };
    void runNext();

    mutable QMutex m_mutex;
    std::deque<Job> m_waiting; // newest at the front
    QSet<QString> m_pending; // waiting or under way
    std::unique_ptr<QThreadPool> m_pool;
};
