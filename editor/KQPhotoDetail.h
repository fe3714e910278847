#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QThread>
#include <QVariantMap>

#include <atomic>

// The photo's own pixels, for zooms at which the canvas bitmap (at most
// 2000 px on its long side) has fewer pixels than the canvas shows: 100 %
// and beyond, and Fit on a large screen. The file is decoded again on a
// thread of its own, upright and in sRGB as the canvas bitmap is, at the
// smallest codec scale (1/8, 1/4, 1/2 or 1) that reaches the canvas's
// resolution and fits in imageBudgetBytes. The main thread never waits for
// it: the canvas shows the bitmap until ready() comes. A zoom or photo that
// no longer needs it gives the memory back.
class KQPhotoDetail : public QObject
{
    Q_OBJECT

public:
    // A 24-megapixel photo at full size in 4 bytes a pixel, with room to spare.
    static constexpr qint64 imageBudgetBytes = qint64(160) * 1024 * 1024;

    explicit KQPhotoDetail(QObject *parent = nullptr);
    ~KQPhotoDetail() override;

    struct Request
    {
        QString path;
        QVariantMap properties;
        QSizeF photoSize; // upright photo pixels
        double devicePixelsPerPhotoPixel = 0; // what the canvas shows
        int bitmapLongSide = 0; // of the canvas bitmap already shown
    };
    // Asks for the detail this request needs, or frees it when the bitmap is
    // enough. Asking for what is held or decoding already does nothing.
    void want(const Request &request);
    void clear();

    // The decoded detail and its pixels per photo pixel; null while none is ready.
    const QImage &image() const { return m_image; }
    double scale() const { return m_scale; }

    // The codec scale denominator a request needs: 0 when the bitmap is enough.
    static int denominatorFor(const Request &request);

signals:
    void ready();
    // Internal: hands a decode to the worker thread.
    void decodeRequested(quint64 generation, const QString &path, const QVariantMap &properties, int maxSide);

private:
    void deliver(quint64 generation, const QImage &image);
    void release();

    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
    std::atomic<quint64> m_generation {0};
    QString m_path;
    int m_denominator = 0;
    QImage m_image;
    double m_scale = 0;
    double m_photoWidth = 0;
};
