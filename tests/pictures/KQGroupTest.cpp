/*
 * Checks how a KQGroup gathers overlays into one frame, keeps each member's place as a ratio of
 * that frame, and puts the members back on the canvas when it dissolves. Most tests use plain
 * coloured rectangles with round frames, so that bounds, ratios and turned positions can be worked
 * out by hand. A changed group frame reaches the members through an update call, directly or by
 * way of a KQLayout pass. KQOverlayManager holds the top-level list that grouping and ungrouping
 * rewrite, and the context's photoCount sets how many per-photo entries the members get. The tests
 * with texts check that a text is refilled for each photo and scaled to its place in the group.
 */
#include "pictures/KQGroup.h"

#include "core/KQLayout.h"
#include "core/KQOverlayManager.h"
#include "core/KQPhoto.h"
#include "naming/KQNameToken.h"
#include "platform/KQNotificationNames.h"
#include "tests/support/PostedNotifications.h"
#include "tests/support/TestImages.h"
#include "text/KQInfoStamp.h"
#include "text/KQText.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// photoCount matters to the tests that group and ungroup through a manager, where it sets the
// length of the per-photo arrays.
KQLayoutContext canvas(double w, double h, qint64 photoCount = 0)
{
    return {.canvasFrame = QRectF(0, 0, w, h), .photoRatioOfSize = 1.0, .photoCount = photoCount};
}

// A watermark that fills its frame with one colour, turned by its angle and
// blended with its opacity, as the real ones draw.
class Swatch : public KQOverlay
{
public:
    explicit Swatch(QColor colour)
        : m_colour(colour)
    { }
    KQOverlayPtr clone() const override { return std::make_shared<Swatch>(*this); }
    void drawIncontext(QPainter &painter, const KQLayoutContext &) override
    {
        // Moving the centre to the origin, turning and moving back makes the frame turn about its
        // own centre; rotate() alone would swing it around the painter's origin.
        const QPointF centre = frame().center();
        painter.translate(centre);
        // Overlay angles are in radians, while QPainter::rotate takes degrees.
        painter.rotate(angle() * 180 / pi);
        painter.translate(-centre);
        // Multiplied, not replaced, so an opacity already set on the painter still counts: 0.5 on
        // the painter and 0.4 here draw at 0.2.
        painter.setOpacity(painter.opacity() * opacity());
        painter.fillRect(frame(), m_colour);
    }
    // clone() copies through std::make_shared, which constructs from outside the class, so this
    // has to be public.
    Swatch(const Swatch &) = default;

private:
    QColor m_colour;
};

KQOverlayPtr swatch(const QRectF &frame, double angle = 0, QColor colour = Qt::red)
{
    auto overlay = std::make_shared<Swatch>(colour);
    overlay->setFrame(frame);
    overlay->setAngle(angle);
    overlay->setOpacity(1.0);
    return overlay;
}

void expectRectNear(const QRectF &actual, const QRectF &expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

// No file needs to exist at the path; the texts in these tests take only the file name from it, so
// "/photos/ABCD.jpg" shows as "ABCD".
KQPhotoPtr photoAt(const QString &path)
{
    auto photo = std::make_shared<KQPhoto>();
    photo->path = path;
    return photo;
}

// A text holding only the file name field, filled in for photo and fitted.
std::shared_ptr<KQText> fileNameText(const KQPhotoPtr &photo, const KQLayoutContext &context)
{
    auto text = std::make_shared<KQText>(QStringLiteral("Name"), context, context.canvasFrame);
    KQTokenPtr field = KQNameToken::createNameToken();
    field->setName(QStringLiteral("NAME"));
    field->setUsingLocal(KQTokenInInfoStamp);
    text->updateTextString(photo, {field}, false);
    // Comes after the text is filled in, so that the frame fits the file name and not the "Name"
    // the text was created with.
    text->updateTextFrame();
    return text;
}

// With y growing downwards, a positive theta turns clockwise on screen: (1, 0) turned by 90° about
// the origin becomes (0, 1), which lies below it.
QPointF turned(const QPointF &point, const QPointF &centre, double theta)
{
    const QPointF d = point - centre;
    return centre
        + QPointF(d.x() * std::cos(theta) - d.y() * std::sin(theta),
            d.x() * std::sin(theta) + d.y() * std::cos(theta));
}

} // namespace

TEST(KQGroup, takesTheMembersBoundsAndTheirRatios)
{
    const KQOverlayPtr a = swatch({0, 0, 100, 50});
    const KQOverlayPtr b = swatch({200, 100, 100, 50});
    const KQGroupPtr group = KQGroup::groupOverlayWithOverlays({a, b}, canvas(1000, 600));

    EXPECT_EQ(group->frame(), QRectF(0, 0, 300, 150));
    EXPECT_EQ(group->angle(), 0);
    EXPECT_EQ(group->wmAlignment(), KQAlignmentTopLeft);
    // The size is a share of the canvas: 300 / 1000 and 150 / 600.
    expectRectNear(group->ratioOfFrameByAlignment(), {0, 0, 0.3, 0.25});
    ASSERT_EQ(group->overlaysOfGroup(), (QList<KQOverlayPtr> {a, b}));
    // x and y hold the distance between the centres as a share of the group's size, not a corner.
    // The centre of a is (50, 25) and the group's is (150, 75), so x is -100 / 300 and y is -50 /
    // 150.
    expectRectNear(a->centerRatioOfFrame(), {-1.0 / 3, -1.0 / 3, 1.0 / 3, 1.0 / 3});
    expectRectNear(b->centerRatioOfFrame(), {1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3});

    // Twice the size about the same centre: members twice as large and twice as far out.
    group->setFrame({-150, -75, 600, 300});
    // Carries the new frame to the members through their ratios. For b, the centre goes to 150 +
    // 600 / 3 = 350 and the width to 600 / 3 = 200, so its left edge is at 250.
    group->updateOverlayFrameOfGroup();
    expectRectNear(a->frame(), {-150, -75, 200, 100});
    expectRectNear(b->frame(), {250, 125, 200, 100});
}

TEST(KQGroup, boundsATurnedMemberByItsTurnedBox)
{
    // Turned by 90° about its centre (50, 25), a 100 × 50 frame takes 50 × 100.
    const KQOverlayPtr upright = swatch({200, 0, 100, 50});
    const KQOverlayPtr turnedMember = swatch({0, 0, 100, 50}, pi / 2);
    const KQGroupPtr group = KQGroup::groupOverlayWithOverlays({turnedMember, upright}, canvas(1000, 600));
    // The turned member covers x 25 to 75 and y -25 to 75; joined with the upright one, which ends
    // at x = 300, that gives a width of 275 and a height of 100.
    expectRectNear(group->frame(), {25, -25, 275, 100});
    // The ratios hold the unturned frame: its size and its centre.
    expectRectNear(turnedMember->centerRatioOfFrame(), {(50 - 162.5) / 275, 0, 100 / 275.0, 0.5});
}

TEST(KQGroup, nestsGroupsAndPassesOpacityDown)
{
    const KQOverlayPtr a = swatch({0, 0, 100, 100});
    const KQOverlayPtr b = swatch({100, 0, 100, 100});
    const KQOverlayPtr c = swatch({0, 100, 200, 100});
    const KQGroupPtr inner = KQGroup::groupOverlayWithOverlays({a, b}, canvas(1000, 600));
    const KQGroupPtr outer = KQGroup::groupOverlayWithOverlays({inner, c}, canvas(1000, 600));
    EXPECT_EQ(outer->frame(), QRectF(0, 0, 200, 200));
    expectRectNear(b->centerRatioOfFrame(), {0.25, 0, 0.5, 1}); // within the inner group

    outer->setFrame({0, 0, 400, 400});
    // One call on the outer group reaches the members of the inner one as well: b keeps its ratio
    // to the inner frame, which has itself doubled to 400 × 200.
    outer->updateOverlayFrameOfGroup();
    expectRectNear(inner->frame(), {0, 0, 400, 200});
    expectRectNear(b->frame(), {200, 0, 200, 200});

    // Every level takes the value as it is; it is not multiplied on the way down, or b would end
    // at 0.16.
    outer->updateOverlayOpacity(0.4);
    for (const KQOverlayPtr &overlay : {KQOverlayPtr(outer), KQOverlayPtr(inner), a, b, c})
        EXPECT_EQ(overlay->opacity(), 0.4);
}

TEST(KQGroup, leavesRatiosOfAZeroSizedGroupAtZero)
{
    const KQOverlayPtr a = swatch({10, 10, 0, 0});
    const KQOverlayPtr b = swatch({10, 10, 0, 0});
    const KQGroupPtr group = KQGroup::groupOverlayWithOverlays({a, b}, canvas(100, 100));
    EXPECT_EQ(group->frame(), QRectF(10, 10, 0, 0));
    // A share of a zero size would be 0 / 0, which is not a number and would spread into every
    // frame computed from it. With ratios of 0 the members simply sit on the group's centre.
    EXPECT_EQ(a->centerRatioOfFrame(), QRectF(0, 0, 0, 0));
    group->setFrame({20, 20, 0, 0});
    group->updateOverlayFrameOfGroup();
    EXPECT_EQ(a->frame(), QRectF(20, 20, 0, 0));

    KQGroup empty;
    EXPECT_EQ(empty.frame(), QRectF());
    QImage surface(10, 10, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::transparent);
    QPainter painter(&surface);
    // There is nothing to compare afterwards; the check is that drawing a group without members
    // returns normally.
    empty.drawIncontext(painter, canvas(10, 10));
}

TEST(KQGroup, drawsItsMembersTurnedAboutItsCentre)
{
    // A red bar above a blue one; turned by 90° the red half lies on the right.
    const KQOverlayPtr red = swatch({40, 20, 20, 30}, 0, Qt::red);
    const KQOverlayPtr blue = swatch({40, 50, 20, 30}, 0, Qt::blue);
    const KQGroupPtr group = KQGroup::groupOverlayWithOverlays({red, blue}, canvas(100, 100));
    group->setAngle(pi / 2);
    // At a tenth of the opacity the colours would be far too pale for the tolerance of 2 used
    // below.
    group->setOpacity(0.1); // not applied to the members

    QImage surface(100, 100, QImage::Format_ARGB32_Premultiplied);
    surface.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&surface);
        KQLayout({group}, canvas(100, 100)).drawOverlays(painter);
    }
    // The group's centre is (50, 50). The red centre lies 15 above it and moves to 15 right of it,
    // (65, 50), and blue goes to (35, 50). The point (50, 25) was red before the turn, so white
    // there shows that no unturned copy was drawn.
    EXPECT_TRUE(TestImages::colourNear(surface, 65, 50, Qt::red, 2));
    EXPECT_TRUE(TestImages::colourNear(surface, 35, 50, Qt::blue, 2));
    EXPECT_TRUE(TestImages::colourNear(surface, 50, 25, Qt::white, 2));
}

TEST(KQGroup, dissolvesWhereItsMembersWereShown)
{
    const double a30 = pi / 6;
    const KQOverlayPtr a = swatch({0, 0, 100, 50});
    const KQOverlayPtr b = swatch({200, 100, 100, 50}, 0.1);
    const KQOverlayPtr other = swatch({500, 500, 10, 10});
    KQOverlayManager manager;
    manager.addOverlay(other);
    manager.addOverlay(b);
    manager.addOverlay(a);
    KQLayoutContext context = canvas(1000, 600, 2);
    const KQGroupPtr group = KQGroup::groupOverlays({a, b}, manager, context);
    ASSERT_TRUE(group);
    // The group takes the place of its members in the manager, in front of the untouched overlay;
    // the first entry of this list is the topmost.
    EXPECT_EQ(manager.overlays(), (QList<KQOverlayPtr> {group, other}));
    EXPECT_EQ(group->opacity(), 1.0);
    EXPECT_EQ(group->angleArray().size(), 2);

    // Turned by 30° on the canvas while a photo was added to the list.
    group->setAngle(a30);
    // The expected centres are worked out before ungrouping, because that call rewrites the
    // members' frames and angles.
    const QPointF centre = group->frame().center();
    const QPointF shownA = turned(a->frame().center(), centre, a30);
    const QPointF shownB = turned(b->frame().center(), centre, a30);
    context.photoCount = 3;

    PostedNotifications posted({KQNotification::OverlaysChanged});
    // The group is in the editing list, so dissolving it has to put its members there instead.
    // They come in member order, while the manager lists them the other way round.
    QList<KQOverlayPtr> editing = {group};
    ASSERT_TRUE(KQGroup::ungroupOverlays(group, manager, editing, context));

    EXPECT_EQ(manager.overlays(), (QList<KQOverlayPtr> {b, a, other})) << "the last member on top";
    EXPECT_EQ(editing, (QList<KQOverlayPtr> {a, b}));
    EXPECT_TRUE(posted.takeAll().isEmpty()) << "the edit that dissolves the group tells the editor once";
    EXPECT_NEAR(a->angle(), a30, 1e-12);
    // The group's turn is added to the member's own angle.
    EXPECT_NEAR(b->angle(), 0.1 + a30, 1e-12);
    // Only the centre moves; the frame keeps its unturned size, hence half of 100 × 50 taken off
    // the turned centre.
    expectRectNear(a->frame(), {shownA.x() - 50, shownA.y() - 25, 100, 50});
    expectRectNear(b->frame(), {shownB.x() - 50, shownB.y() - 25, 100, 50});
    // Each member starts again with its place on this photo for every photo.
    for (const KQOverlayPtr &member : {a, b}) {
        // Three entries follow the photoCount of the context passed to ungroupOverlays, not the
        // two made when grouping. The arrays store floats, so the angle is narrowed before
        // comparing.
        EXPECT_EQ(member->angleArray(), QList<float>(3, float(member->angle())));
        EXPECT_EQ(
            member->ratioOfFrameByAlignmentArray(), QList<QRectF>(3, member->ratioOfFrameByAlignment()));
        EXPECT_EQ(member->xPixelArray(), QList<float>(3, float(member->xPixel())));
    }
    const QPointF topLeftOfA = a->frame().topLeft();
    // The canvas starts at 0, so the offset from its left edge equals the x of the frame.
    EXPECT_NEAR(a->xPixel(), topLeftOfA.x(), 1e-9);

    // A refusal returns null and leaves the manager's three overlays as they are.
    EXPECT_FALSE(KQGroup::groupOverlays({a}, manager, context)) << "one watermark is no group";
    EXPECT_EQ(manager.overlayCount(), 3);
}

TEST(KQGroup, dissolvesNestedGroupsIntoTheCollection)
{
    const KQOverlayPtr a = swatch({0, 0, 100, 100});
    const KQOverlayPtr b = swatch({100, 0, 100, 100});
    const KQOverlayPtr c = swatch({0, 100, 200, 100});
    const KQGroupPtr inner = KQGroup::groupOverlayWithOverlays({a, b}, canvas(1000, 600));
    inner->setAngle(pi / 2); // b now shown below a
    inner->updateOverlayFrameRatioOfGroup();
    KQOverlayManager manager;
    // The manager is empty here: the members need not be in it for the group to be made.
    const KQGroupPtr outer = KQGroup::groupOverlays({inner, c}, manager, canvas(1000, 600));
    ASSERT_TRUE(outer);
    // The inner group is 200 × 100 about (100, 50); turned by 90° it covers x 50 to 150 and y -50
    // to 150. Joined with c, which reaches from (0, 100) to (200, 200), that gives the frame
    // below.
    expectRectNear(outer->frame(), {0, -50, 200, 250}); // the inner group counts turned
    outer->setAngle(pi / 2);

    QList<KQOverlayPtr> editing;
    KQGroup::ungroupOverlays(outer, manager, editing, canvas(1000, 600));
    // The inner group is dissolved too, so its members appear on their own and no group is left in
    // either list.
    EXPECT_EQ(manager.overlays(), (QList<KQOverlayPtr> {c, b, a}));
    EXPECT_EQ(editing, (QList<KQOverlayPtr> {a, b, c}));
    // A member of the inner group collects both quarter turns, while c has only the outer one.
    EXPECT_NEAR(a->angle(), pi, 1e-12);
    EXPECT_NEAR(c->angle(), pi / 2, 1e-12);
    // Shown before: a centred at (100, 0), b at (100, 100) (inner turned),
    // inside the outer frame (0, −50, 200, 250); the outer turn about its
    // centre (100, 75) takes them to (175, 75) and (75, 75).
    expectRectNear(a->frame(), {125, 25, 100, 100}, 1e-9);
    expectRectNear(b->frame(), {25, 25, 100, 100}, 1e-9);
}

TEST(KQGroup, isCopiedDeepAndRefitByTheLayoutPasses)
{
    const KQOverlayPtr a = swatch({0, 0, 100, 50});
    const KQOverlayPtr b = swatch({200, 100, 100, 50});
    const KQGroupPtr group = KQGroup::groupOverlayWithOverlays({a, b}, canvas(1000, 600));

    KQLayout layout({group}, canvas(1000, 600));
    KQLayout copy = layout.copy();
    auto copied = std::dynamic_pointer_cast<KQGroup>(copy.overlays().first());
    ASSERT_TRUE(copied);
    ASSERT_EQ(copied->overlaysOfGroup().size(), 2);
    // A different pointer shows that the members are cloned with the group; sharing them would let
    // the output layout move the editor's overlays.
    EXPECT_NE(copied->overlaysOfGroup().first(), a);
    EXPECT_EQ(copied->overlaysOfGroup().first()->centerRatioOfFrame(), a->centerRatioOfFrame());

    // The copy, laid out on an output image twice the size, leaves the editor's group alone.
    copy.setContext(canvas(2000, 1200));
    // The group's own frame has to be set first, from its share of the new canvas: 0.3 × 2000 by
    // 0.25 × 1200 is 600 × 300. The next pass then places the members inside it.
    copy.updateOverlaysFrameByUnit();
    copy.updateTextContentsAndImageFrameOfGroup(true, false, nullptr);
    expectRectNear(copied->frame(), {0, 0, 600, 300});
    expectRectNear(copied->overlaysOfGroup().at(1)->frame(), {400, 200, 200, 100});
    EXPECT_EQ(b->frame(), QRectF(200, 100, 100, 50));

    copied->setFrame({0, 0, 300, 150});
    // Passes a frame set by hand on to the members without deriving the group's frame from the
    // canvas again, which would bring back 600 × 300.
    copy.updateOverlaysOfGroup();
    expectRectNear(copied->overlaysOfGroup().at(1)->frame(), {200, 100, 100, 50});
}

TEST(KQGroup, refitsALongerTextIntoItsBox)
{
    const KQLayoutContext context = canvas(1000, 600);
    const KQPhotoPtr shortName = photoAt("/photos/ABCD.jpg");
    const KQPhotoPtr longName = photoAt("/photos/ABCDABCD.jpg");
    const std::shared_ptr<KQText> text = fileNameText(shortName, context);
    const QRectF box = text->frame();
    const KQOverlayPtr logo = swatch({box.right() + 10, box.y(), 40, 40});
    const KQGroupPtr group = KQGroup::groupOverlayWithOverlays({text, logo}, context);
    // Grouping records the text's place as its limit. It has to stay fixed while the text shrinks,
    // or a shorter name later could not grow back to the full box.
    const QRectF limit = text->limitRectRatio();
    EXPECT_EQ(limit, text->centerRatioOfFrame());

    group->updateTextContentsAndImageFrameOfGroup(longName, false);
    EXPECT_EQ(text->textStorage().string(), "ABCDABCD");
    const QSizeF natural = text->naturalSize();
    EXPECT_NEAR(text->frame().width(), box.width(), 1e-3);
    // The name is twice as long, so at its natural size it would be about twice as wide as the
    // box. Scaling the width back to the box roughly halves the height, which is why the check
    // below allows up to 0.6.
    EXPECT_NEAR(text->frame().height(), box.width() * natural.height() / natural.width(), 1e-3);
    EXPECT_LT(text->frame().height(), box.height() * 0.6) << "scaled down to the box width";
    EXPECT_NEAR(text->frame().center().x(), box.center().x(), 1e-9);
    EXPECT_NEAR(text->frame().center().y(), box.center().y(), 1e-9);
    EXPECT_EQ(text->limitRectRatio(), limit);
    EXPECT_NEAR(text->centerRatioOfFrame().height(), text->frame().height() / group->frame().height(), 1e-12);
    // The text shrinks about its centre, so only the size part of its ratio changes.
    EXPECT_EQ(text->centerRatioOfFrame().topLeft(), limit.topLeft());
    EXPECT_EQ(logo->frame(), QRectF(box.right() + 10, box.y(), 40, 40));

    // With true the field shows its own name in braces instead of the photo's file name.
    group->updateTextContentsAndImageFrameOfGroup(longName, true);
    EXPECT_EQ(text->textStorage().string(), "{NAME}");
    group->updateTextContentsAndImageFrameOfGroup(shortName, false);
    EXPECT_NEAR(text->frame().width(), box.width(), 1e-3);
    EXPECT_NEAR(text->frame().height(), box.height(), 1e-3);
    ASSERT_EQ(text->textArray().size(), 1);
    // Filling in a photo's name replaces only the shown text; the token stays in the text array,
    // ready for the next photo.
    EXPECT_EQ(std::get<KQTokenPtr>(text->textArray().first())->name(), "NAME");
}

TEST(KQGroup, refillsNestedTextsInTheLayoutPassesAndHandsThemBackWithFreshEntries)
{
    const KQLayoutContext context = canvas(1000, 600, 2);
    const std::shared_ptr<KQText> text = fileNameText(photoAt("/photos/ABCD.jpg"), context);
    text->setScriptOrigin({0.5, 0});
    text->fillPhotoEntries(5); // out of step with the photo list
    const KQGroupPtr inner = KQGroup::groupOverlayWithOverlays({text, swatch({0, 0, 20, 20})}, context);
    const KQGroupPtr outer = KQGroup::groupOverlayWithOverlays({inner, swatch({900, 500, 20, 20})}, context);
    // Two entries make indexes 0 and 1; the layout passes below use index 1.
    outer->fillPhotoEntries(2);

    KQLayout layout({outer}, context);
    // The text sits two groups deep, so the pass has to go down through both to refill it.
    layout.layOutPhoto(1, photoAt("/photos/IMG_0002.jpg"), true);
    EXPECT_EQ(text->textStorage().string(), "{NAME}");
    layout.layOutPhoto(1, photoAt("/photos/IMG_0002.jpg"), false);
    EXPECT_EQ(text->textStorage().string(), "IMG_0002");

    KQOverlayManager manager;
    manager.addOverlay(outer);
    QList<KQOverlayPtr> editing;
    KQGroup::ungroupOverlays(outer, manager, editing, context);
    EXPECT_EQ(manager.overlayCount(), 3);
    // The five stale entries are replaced by one per photo in the context, each holding the text's
    // current script origin.
    EXPECT_EQ(text->scriptOriginArray(), QList<QPointF>(2, QPointF(0.5, 0)));
    EXPECT_EQ(text->angleArray().size(), 2);
}
