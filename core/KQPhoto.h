#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <mutex>

class QPainter;

// One photo of the list: its size, output size and metadata. Entry i of
// KQDataManager and photo i of KQPhotoManager describe the same photo.
// The size fields are read and written as one unit from any thread.
class KQPhoto
{
public:
    QString path;
    QString resourcePath;
    QVariantMap propertiesDic;
    QVariantMap fileAttributesDic;

    qint64 index() const;
    void setIndex(qint64 index);

    double photoRatioOfSize() const;
    void setPhotoRatioOfSize(double ratio);

    // height / width, set together with photoSize.
    double ratio() const;
    // Pixel size of the upright photo; (0, 0) until measured.
    QSizeF photoSize() const;
    void setPhotoSize(const QSizeF &size); // also sets ratio

    QSizeF photoOutputSize() const;
    void setPhotoOutputSize(const QSizeF &size);

    QRectF previewRect() const;
    void setPreviewRect(const QRectF &rect);

    unsigned sizeMode() const;
    void setSizeMode(unsigned mode);

    // Draws the canvas bitmap fitted into previewRect's size at the origin.
    void drawInContext(QPainter &painter) const;

private:
    mutable std::mutex m_mutex;
    qint64 m_index = 0;
    double m_photoRatioOfSize = 1.0;
    double m_ratio = 0;
    QSizeF m_photoSize {0, 0};
    QSizeF m_photoOutputSize {100, 100};
    QRectF m_previewRect;
    unsigned m_sizeMode = 2;
};

using KQPhotoPtr = std::shared_ptr<KQPhoto>;
