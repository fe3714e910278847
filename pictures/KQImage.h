#pragma once

#include "core/KQOverlay.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A picture watermark: a picture file drawn into the frame, turned by the
// angle about the frame's centre and blended with the opacity. The picture is
// a built-in sticker or a file the user chose (isFromFinder). The decoded
// picture is not held here: every draw asks KQCacheManager for the file at
// imagePath. The base's shadow is not drawn for pictures.
class KQImage : public KQOverlay
{
public:
    // initWithPath: the base defaults (zero frame), imagePath = path, not from
    // a user file, no imageName or oldPath.
    explicit KQImage(const QString &path = {});

    KQOverlayPtr clone() const override;

    // Draws the whole picture stretched into the frame, upright, source-over
    // at the opacity (times the painter's). A picture that cannot be read, or
    // a frame without positive size, draws nothing.
    void drawIncontext(QPainter &painter, const KQLayoutContext &context) override;

    // The name the layer list shows: the file name without its extension of
    // oldPath for a user file, else of imagePath.
    QString displayName() const;

    // The frame size a new picture of naturalSize gets on canvas: its aspect
    // ratio fitted into a box of 0.3 × the canvas's width and height (ratios
    // compared in single precision). (0, 0) for an empty picture or canvas.
    static QSizeF initialSizeOfPicture(const QSizeF &naturalSize, const QRectF &canvas);

    // Whether path names a vector picture (SVG, PDF, AI or EPS by name). A
    // watermark draws such a picture anew at the size it takes on each
    // surface, so that it stays sharp at every size.
    static bool isVectorPath(const QString &path);
    // The picture of the file at path as one bitmap, kept in KQCacheManager:
    // a bitmap file as decoded; a vector file drawn with its aspect ratio
    // into 2000 × 2000 pixels (what sizes a new watermark, shows its icon
    // and stands for it in a profile). Null when the file yields no picture.
    static QImage pictureWithPath(const QString &path);
    // The vector picture at path drawn at exactly pixels, kept in
    // KQCacheManager per size; null when it yields no picture.
    static QImage vectorPictureWithPath(const QString &path, QSize pixels);

    // Where the picture of a watermark read from a profile is found now; only
    // the last components of the stored paths are trusted. A user file: the
    // copy inside its package, applicationSupportFolder/"Ovelin/My
    // Profiles"/<package>/"Stickers"/<file>, the package and file being taken
    // from imageName ('…/<package>/Stickers/<file>'). A built-in sticker:
    // resourceFolder/"Stickers"/<last component of imagePath>. Empty when a
    // component it needs is missing, ".", or "..".
    static QString resolvedImagePath(const QString &imagePath, const QString &imageName, bool isFromFinder,
        const QString &applicationSupportFolder, const QString &resourceFolder);

    QString imagePath() const { return m_imagePath; }
    void setImagePath(const QString &path) { m_imagePath = path; }
    // The copy written into a profile package at the last save; empty before.
    QString imageName() const { return m_imageName; }
    void setImageName(const QString &name) { m_imageName = name; }
    // The copy of a vector picture written beside the bitmap copy at the
    // last save (same form as imageName); empty for bitmaps and before.
    QString vectorName() const { return m_vectorName; }
    void setVectorName(const QString &name) { m_vectorName = name; }
    // The user file as chosen; supplies the display name.
    QString oldPath() const { return m_oldPath; }
    void setOldPath(const QString &path) { m_oldPath = path; }
    bool isFromFinder() const { return m_isFromFinder; }
    void setFromFinder(bool fromFinder) { m_isFromFinder = fromFinder; }

protected:
    KQImage(const KQImage &) = default;

private:
    void drawVector(QPainter &painter, const QRectF &target) const;
    void drawPicture(QPainter &painter, const QRectF &target, const QImage &picture) const;

    QString m_imagePath;
    QString m_imageName;
    QString m_vectorName;
    QString m_oldPath;
    bool m_isFromFinder = false;

    // The picture scaled down once for strong reductions (see drawIncontext).
    QImage m_reduced;
    qint64 m_reducedSourceKey = 0;
};
