#pragma once

#include "core/KQAlignment.h"

#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <memory>
#include <optional>

class KQDataManager;
class QImage;

// Everything the placement rules read besides the watermark itself: the
// canvas they place against, its scale, and where an edit is written back.
// The editor fills one from the process-wide objects before each operation;
// the batch run makes one per output image, so that its workers never read
// the shared state the editor changes.
struct KQLayoutContext
{
    // The photo's rectangle in overlay space.
    QRectF canvasFrame;
    // Canvas units per photo pixel.
    double photoRatioOfSize = 0;
    KQPositionUnit pUnit = KQPositionUnitPercentage;
    // Number of photos in the list (entries a freshly loaded watermark gets).
    qint64 photoCount = 0;
    // The photo being edited: in single-photo editing, edits go to its entries
    // only. −1 when there is none.
    qint64 selectedPhoto = -1;
    // The "BatchControlOverlay" setting: true sends edits to every photo's
    // entries, false to selectedPhoto's only.
    bool batchControlOverlay = true;
    // Alignment held while a text's content or font changes; 9 when none.
    KQAlignment oldAlignment = KQAlignmentNone;
    // The position picked on the position grid; 9 when none.
    KQAlignment watermarkAlignmenWay = KQAlignmentNone;
    // Pixels per canvas unit of the surface the cached text images end up on:
    // the screen's scale factor for the editor's canvas (2 on a high-density
    // screen), 1 for an output image, whose canvas unit is one pixel.
    double screenScaleFactor = 1;
    // Most pixels a text's cached image is rendered whole at: the editor
    // gives what its window shows, so that a text at a high zoom is not
    // rendered at many times the screen's size. A larger one is rendered at
    // drawing time for the part in sight, with a margin of a quarter of this
    // area's side for the scroll steps that follow. 0: the canvas's pixels
    // and no margin (an output image, drawn once).
    double wholeTextImagePixels = 0;
    // The photo as texts of automatic colour measure it: the same small sRGB
    // sample in the editor and in the run (KQContrastSampleSize), covering
    // canvasFrame. Null when not known: such texts then take their light colour.
    std::shared_ptr<const QImage> contrastSample;
    // The turn of the group whose members are being rendered, about its
    // centre in overlay space; identity outside groups.
    QTransform groupTransform;

    // Whether the canvas has a finite, positive width and height. The
    // placement operations refuse to run against any other canvas.
    bool hasUsableCanvas() const;
    // Whether photoRatioOfSize is finite and positive (pixel offsets need it).
    bool hasUsableScale() const;

    // The editor's context: the given data manager, its photo records and the
    // "BatchControlOverlay" setting.
    static KQLayoutContext editorContext(const KQDataManager &data);
    // As above, from the process-wide objects.
    static KQLayoutContext editorContext();

    // The context of one output image of outputSize made from photo
    // photoIndex whose pixel width is photoWidth: canvas (0, 0, outputSize),
    // scale outputSize.width / photoWidth, edits written to that photo, texts
    // rendered at one pixel per unit and whole up to the canvas's size.
    // None when the output size or the photo width is not finite and positive.
    static std::optional<KQLayoutContext> forOutputImage(
        const KQLayoutContext &editor, qint64 photoIndex, const QSizeF &outputSize, double photoWidth);
};
