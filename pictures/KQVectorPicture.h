#pragma once

#include "platform/KQFileProbe.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

class KQSVGImage;

// The picture of a vector file as import sees it: a natural size and a way
// to draw it at any size. SVG files are read with KQSVGImage (size: the view
// box); PDF, AI and EPS files go through KQVectorRasterizer (size: the first
// page's crop box, or the bounding box, in points), which opens the file anew
// for every raster. Chosen by the file's type by name (KQFileProbe).
//
// Immutable and safe to use from several threads.
class KQVectorPicture
{
public:
    // Import's bitmaps are fitted into a square of this side.
    static constexpr double importSide = 2000.0;

    // The picture of the file at path. A picture of empty size (isEmpty())
    // when the file yields none: missing, unreadable, broken, refused as
    // hostile, or not a vector type at all; *error then says why when given.
    // page (from 0) is a page of a PDF; an SVG, EPS or AI file has page 0 only.
    static KQVectorPicture open(const QString &path, QString *error = nullptr, int page = 0);
    // The same for a file already probed; the probe is kept for rasterise.
    static KQVectorPicture open(const KQFileProbe &probe, QString *error = nullptr, int page = 0);

    QString path() const { return m_probe.path(); }
    // Zero when the file yields no picture.
    QSizeF naturalSize() const { return m_naturalSize; }
    bool isEmpty() const { return !(m_naturalSize.width() > 0) || !(m_naturalSize.height() > 0); }

    // naturalSize fitted into importSide × importSide, keeping its aspect
    // ratio, scaling up as well as down (KQAspectFitSize); zero when empty.
    QSizeF importSize() const;

    // What the picture is drawn without ("drawn without its text and
    // filters"); empty when it is drawn whole, as far as the reader knows.
    QString note() const;

    // The picture stretched to size, antialiased, on a transparent
    // premultiplied ARGB bitmap of size rounded up to whole pixels. Null, with
    // a reason in *error when given, when the picture is empty, size is not
    // positive or exceeds the pixel limit, or the render fails.
    QImage rasterise(const QSizeF &size, QString *error = nullptr) const;

private:
    KQFileProbe m_probe;
    int m_page = 0;
    QSizeF m_naturalSize;
    std::shared_ptr<const KQSVGImage> m_svg;
};
