/*
 * Checks that moving a photo in the browser list takes everything stored per photo along with it.
 * Each test builds a fixture of five photos in which every entry holds the number of its photo,
 * performs moves, and then reads the order back from the items, the photos and the lists of both
 * overlays. The move gets the data manager and the overlays only; it reaches the photos through
 * the manager, so the fixture has to connect the two first.
 */
#include "core/KQMovePhoto.h"

#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhotoManager.h"
#include "text/KQText.h"

#include <gtest/gtest.h>

namespace {

// Five photos "p0" … "p4" and two watermarks whose every per-photo entry
// encodes the photo it belongs to (entry of photo k holds k), so a move shows
// in every list.
struct FivePhotos
{
    FivePhotos()
    {
        data.setPhotoManager(&photos);
        for (int k = 0; k < 5; ++k) {
            auto item = std::make_shared<KQImageBrowserItem>();
            item->path = item->resourePath = QStringLiteral("p%1").arg(k);
            data.addItem(item);
            auto photo = std::make_shared<KQPhoto>();
            photo->path = photo->resourcePath = item->path;
            // The stored index is the position and not the identity, so it has to be renumbered
            // after a move, while the path stays with the photo.
            photo->setIndex(k);
            photos.addPhoto(photo);
        }
        auto picture = std::make_shared<KQOverlay>();
        auto pattern = std::make_shared<KQText>();
        pattern->setTextType(1);
        for (const KQOverlayPtr &overlay : {KQOverlayPtr(picture), KQOverlayPtr(pattern)}) {
            QList<QRectF> ratios;
            QList<float> values;
            QList<KQAlignment> alignments;
            for (int k = 0; k < 5; ++k) {
                ratios << QRectF(k, k, 1, 1);
                values << float(k);
                // The alignment serves as a marker like the other values; the cast only gives each
                // photo a different one.
                alignments << KQAlignment(k);
            }
            overlay->setRatioOfFrameByAlignmentArray(ratios);
            overlay->setOldRatioOfFrameByAlignmentArray(ratios);
            overlay->setXPixelArray(values);
            overlay->setYPixelArray(values);
            overlay->setWmAlignmentArray(alignments);
            overlay->setAngleArray(values);
            overlays.addOverlay(overlay);
        }
        QList<QPointF> origins;
        for (int k = 0; k < 5; ++k)
            origins << QPointF(k, k);
        // Script origins are set on the text overlay alone, so the check below reads them through
        // the separate pointer to it.
        pattern->setScriptOriginArray(origins);
        m_pattern = pattern;
    }

    // The photo of each position, read from every list that must follow.
    void expectOrder(const QList<int> &order)
    {
        for (int i = 0; i < order.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "position " << i);
            const int k = order[i];
            EXPECT_EQ(data.itemAtIndex(i)->path, QStringLiteral("p%1").arg(k));
            EXPECT_EQ(photos.photoAtIndex(i)->path, QStringLiteral("p%1").arg(k));
            EXPECT_EQ(photos.photoAtIndex(i)->index(), i);
            for (const KQOverlayPtr &overlay : overlays.overlays()) {
                EXPECT_EQ(overlay->ratioOfFrameByAlignmentArray().at(i).x(), k);
                EXPECT_EQ(overlay->oldRatioOfFrameByAlignmentArray().at(i).x(), k);
                EXPECT_EQ(overlay->xPixelArray().at(i), float(k));
                EXPECT_EQ(overlay->yPixelArray().at(i), float(k));
                EXPECT_EQ(overlay->wmAlignmentArray().at(i), KQAlignment(k));
                EXPECT_EQ(overlay->angleArray().at(i), float(k));
            }
            EXPECT_EQ(m_pattern->scriptOriginArray().at(i).x(), k);
        }
    }

    KQDataManager data;
    KQPhotoManager photos;
    KQOverlayManager overlays;
    std::shared_ptr<KQText> m_pattern;
};

// The drop index names a gap in the list as it was before the move: 0 lies before the first photo
// and 5 after the last. Taking the photo out closes up the list, so a move to the right ends one
// place lower, as from 0 to gap 3, which lands at 2. A move to the left lands at the gap's own
// number.
struct MoveCase
{
    const char *name;
    qint64 from;
    qint64 dropIndex;
    qint64 movedTo;
    QList<int> order;
};

TEST(KQMovePhoto, carriesEveryPerPhotoEntryWithThePhoto)
{
    const MoveCase cases[] = {
        {"third to the front", 2, 0, 0, {2, 0, 1, 3, 4}},
        {"first between the third and the fourth", 0, 3, 2, {1, 2, 0, 3, 4}},
        {"first to the end", 0, 5, 4, {1, 2, 3, 4, 0}},
        {"last to the front", 4, 0, 0, {4, 0, 1, 2, 3}},
        {"one step right", 1, 3, 2, {0, 2, 1, 3, 4}},
    };
    for (const MoveCase &c : cases) {
        SCOPED_TRACE(c.name);
        FivePhotos fresh;
        EXPECT_EQ(KQMovePhoto(fresh.data, fresh.overlays, c.from, c.dropIndex), c.movedTo);
        fresh.expectOrder(c.order);
    }
}

TEST(KQMovePhoto, changesNothingForItsOwnPlaceOrIndexesOutsideTheList)
{
    FivePhotos list;
    // Gaps 2 and 3 are the two sides of photo 2, so dropping there leaves it in place. The other
    // pairs have a source outside 0 to 4 or a gap outside 0 to 5.
    const std::pair<qint64, qint64> noMoves[] = {{2, 2}, {2, 3}, {-1, 0}, {5, 0}, {0, 6}, {0, -1}};
    for (const auto &[from, drop] : noMoves) {
        SCOPED_TRACE(testing::Message() << from << " → " << drop);
        // One list serves for all pairs, since a refused move must leave it untouched for the
        // next.
        EXPECT_EQ(KQMovePhoto(list.data, list.overlays, from, drop), -1);
        list.expectOrder({0, 1, 2, 3, 4});
    }
}

TEST(KQMovePhoto, keepsTheSelectedPhotoSelected)
{
    // {selected before, from, drop, selected after}
    const qint64 cases[][4] = {{2, 2, 0, 0}, {3, 0, 5, 2}, {0, 3, 0, 1}, {4, 0, 2, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "selected " << c[0] << ", " << c[1] << " → " << c[2]);
        FivePhotos fresh;
        fresh.photos.setSelectedPhoto(c[0]);
        KQMovePhoto(fresh.data, fresh.overlays, c[1], c[2]);
        EXPECT_EQ(fresh.photos.selectedPhoto(), c[3]);
    }
}

} // namespace
