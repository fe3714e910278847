#pragma once

#include "core/KQDataManager.h"
#include "core/KQOverlay.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "platform/ui/KQAlert.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <ostream>

// Readable failures for texts and lists of texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// A batch of its own for one test: photo files on disk ("p0.png" … of
// distinct colours), their entries and records, and one watermark whose
// per-photo x offset names the photo (k for photo "pk"). Alerts are recorded,
// answered with answer, instead of shown.
struct PhotoBatch
{
    explicit PhotoBatch(int count = 0)
    {
        data.setPhotoManager(&photos);
        watermark = std::make_shared<KQOverlay>();
        overlays.addOverlay(watermark);
        KQAlert::setPresenter([this](QWidget *, const KQAlertRequest &request) {
            alerts << request;
            return answer;
        });
        for (int k = 0; k < count; ++k)
            add(writePhoto(QStringLiteral("p%1.png").arg(k), QColor::fromHsv(k * 40 % 360, 200, 200)),
                float(k));
    }
    ~PhotoBatch() { KQAlert::setPresenter({}); }

    QString writePhoto(const QString &name, QColor colour, QSize size = QSize(60, 40)) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Adds the photo at path as the importer would, its watermark entry holding x.
    void add(const QString &path, float x)
    {
        auto entry = std::make_shared<KQImageBrowserItem>();
        entry->repType = KQRepresentationType::Path;
        entry->path = entry->resourePath = path;
        data.addItem(entry);
        auto photo = std::make_shared<KQPhoto>();
        photo->path = photo->resourcePath = path;
        photo->setIndex(photos.photoCount());
        photos.addPhoto(photo);
        QList<float> xs = watermark->xPixelArray();
        xs << x;
        watermark->setXPixelArray(xs);
        QList<float> angles = watermark->angleArray();
        angles << x / 10;
        watermark->setAngleArray(angles);
    }

    // The batch as names ("p2", "p0", …), in order.
    QStringList names() const
    {
        QStringList list;
        for (const KQImageBrowserItemPtr &entry : data.items())
            list << QFileInfo(entry->path).completeBaseName();
        return list;
    }

    QList<float> xOffsets() const { return watermark->xPixelArray(); }

    QTemporaryDir folder;
    KQDataManager data;
    KQPhotoManager photos;
    KQOverlayManager overlays;
    std::shared_ptr<KQOverlay> watermark;
    QList<KQAlertRequest> alerts;
    int answer = 0;
};
