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
    // The user file as chosen; supplies the display name.
    QString oldPath() const { return m_oldPath; }
    void setOldPath(const QString &path) { m_oldPath = path; }
    bool isFromFinder() const { return m_isFromFinder; }
    void setFromFinder(bool fromFinder) { m_isFromFinder = fromFinder; }

protected:
    KQImage(const KQImage &) = default;

private:
    QString m_imagePath;
    QString m_imageName;
    QString m_oldPath;
    bool m_isFromFinder = false;

    // The picture scaled down once for strong reductions (see drawIncontext).
    QImage m_reduced;
    qint64 m_reducedSourceKey = 0;
};
