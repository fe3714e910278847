/*
 * Builds the known layout that the operation tests start from and turns a layout into text for
 * comparison. Construction sets the canvas first, then places a text and a picture in front of the
 * watermark already in the batch, and gives both an entry per photo. Tests edit through the layout
 * and history members and compare fingerprints taken before and after.
 */
#pragma once

#include "../EditorTestSupport.h"
#include "../PhotoBatch.h"
#include "editor/operations/KQEditHistory.h"
#include "editor/operations/KQEditedLayout.h"
#include "pictures/KQImage.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"
#include "profiles/KQProfileCoding.h"
#include "profiles/KQVersionInfo.h"
#include "text/KQText.h"

#include <QTextStream>

// A batch of three photos with a layout of a plain watermark, a text and a
// picture, each placed on a 600 × 400 canvas, and a history of its own.
struct OperationsFixture : PhotoBatch
{
    OperationsFixture()
        : PhotoBatch(3)
    {
        data.setCanvasFrame(QRectF(0, 0, 600, 400));
        data.setPhotoRatioOfSize(1);
        photos.setSelectedPhoto(0);
        KQSettings::shared().setValue(KQSettingKeys::BatchControlOverlay, true);
        // Taken after the canvas and photo ratio are set, because the text and picture below are
        // placed with these values.
        const KQLayoutContext context = layout.context();
        text = std::make_shared<KQText>(QStringLiteral("Hello"), context, context.canvasFrame);
        text->fillPhotoEntries(3);
        overlays.addOverlay(text);
        picture = std::make_shared<KQImage>(writePhoto(QStringLiteral("sticker.png"), Qt::red));
        picture->setFrame(QRectF(40, 30, 90, 60));
        picture->updateAlignmentAndRatio(context);
        picture->updateOffsetPixel(context);
        picture->fillPhotoEntries(3);
        // A new overlay goes to the front, so the order becomes picture, text, watermark, the
        // reverse of how they were added.
        overlays.addOverlay(picture);
    }
    ~OperationsFixture() { KQSettings::shared().setValue(KQSettingKeys::BatchControlOverlay, true); }

    // The layout as the profile archive has it, and every per-photo entry,
    // which the archive leaves out.
    QString fingerprint() const
    {
        QString out;
        QTextStream stream(&out);
        stream << EditorTestSupport::archiveText(overlays.overlays()) << '\n';
        for (const KQOverlayPtr &overlay : overlays.overlays()) {
            stream << overlay->frame().x() << ',' << overlay->frame().y() << ',' << overlay->frame().width()
                   << ':';
            // The x offsets decide how many entries are written. The other lists are read with
            // value(), which gives a default instead of failing when a list is shorter.
            for (qsizetype i = 0; i < overlay->xPixelArray().size(); ++i)
                stream << overlay->xPixelArray()[i] << '/' << overlay->yPixelArray().value(i) << '/'
                       << overlay->angleArray().value(i) << '/' << overlay->wmAlignmentArray().value(i) << '/'
                       << overlay->ratioOfFrameByAlignmentArray().value(i).x() << ' ';
            stream << '\n';
        }
        return out;
    }

    // Points into the base class, which is built before this member and destroyed after it. A
    // copied fixture would still point to the original's data.
    KQEditedLayout layout {.data = &data, .overlays = &overlays};
    KQEditHistory history;
    std::shared_ptr<KQText> text;
    std::shared_ptr<KQImage> picture;
};
