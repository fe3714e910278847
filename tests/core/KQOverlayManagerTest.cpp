/*
 * Exercises the ordered list kept by KQOverlayManager, where index 0 is the front: adding,
 * inserting, reordering, removing, snapshots and copies. Named overlays carry a letter, so order()
 * can flatten a list into a string such as "BCAD" for comparison. FourOverlays gives a test a
 * fresh ABCD list with known positions.
 */
#include "core/KQOverlayManager.h"

#include <gtest/gtest.h>

namespace {

class Named : public KQOverlay
{
public:
    explicit Named(QString name, bool isPattern = false)
        : name(std::move(name))
        , isPattern(isPattern)
    { }
    // std::make_shared cannot reach the protected copy constructor, hence plain new. Copies must
    // stay Named for the cast in order().
    KQOverlayPtr clone() const override { return KQOverlayPtr(new Named(*this)); }
    bool isRepeatedPatternText() const override { return isPattern; }
    QString name;
    bool isPattern;

protected:
    Named(const Named &) = default;
};

KQOverlayPtr named(const QString &name, bool isPattern = false)
{
    return std::make_shared<Named>(name, isPattern);
}

// The cast is unchecked: each entry must be a non-null Named.
QString order(const QList<KQOverlayPtr> &list)
{
    QString names;
    for (const KQOverlayPtr &o : list)
        names += static_cast<const Named &>(*o).name;
    return names;
}

// A list A, B, C, D with A in front.
struct FourOverlays
{
    KQOverlayPtr a = named("A"), b = named("B"), c = named("C"), d = named("D");
    KQOverlayManager manager;
    FourOverlays()
    {
        // Added back to front, because addOverlay puts each newcomer at index 0: D, CD, BCD, ABCD.
        for (const KQOverlayPtr &o : {d, c, b, a})
            manager.addOverlay(o);
    }
};

} // namespace

TEST(KQOverlayManager, putsANewWatermarkInFront)
{
    KQOverlayManager manager;
    manager.addOverlay(named("A"));
    manager.addOverlay(named("B"));
    EXPECT_EQ(order(manager.overlays()), "BA");
    // An index past the end appends, and a null overlay is ignored rather than stored.
    manager.insertOverlay(named("Z"), 99);
    manager.insertOverlay(nullptr, 0);
    EXPECT_EQ(order(manager.overlays()), "BAZ");
    EXPECT_EQ(manager.overlayAtIndex(-1), nullptr);
    EXPECT_EQ(manager.overlayAtIndex(manager.overlayCount()), nullptr);
}

TEST(KQOverlayManager, movesTheSelectionOneStepKeepingTheOthersInOrder)
{
    // A delta of -1 moves towards the front. For "BD", B goes from 1 to 0 and D from 3 to 2, each
    // passing one unselected neighbour: BADC.
    const struct
    {
        const char *selected;
        int delta;
        const char *expected;
    } cases[] = {
        {"BC", -1, "BCAD"},
        {"CB", -1, "BCAD"},
        {"BC", +1, "ADBC"},
        {"BD", -1, "BADC"},
        {"A", +1, "BACD"},
        {"D", -1, "ABDC"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected << " by " << c.delta);
        FourOverlays list;
        QList<KQOverlayPtr> selection;
        // The letter gives the index, 'C' - 'A' being 2, which holds only because the list was
        // just built as ABCD.
        for (const char *s = c.selected; *s; ++s)
            selection << list.manager.overlayAtIndex(*s - 'A');
        EXPECT_TRUE(list.manager.ChangeHierarchy(c.delta, selection));
        EXPECT_EQ(order(list.manager.overlays()), c.expected);
    }
}

TEST(KQOverlayManager, refusesAMoveThatWouldLoseOrRepeatAWatermark)
{
    FourOverlays list;
    const KQOverlayPtr stranger = named("X");
    EXPECT_FALSE(list.manager.upOverlay({list.a}));
    // C alone could move, but D is already last, so the whole selection is refused.
    EXPECT_FALSE(list.manager.downOverlay({list.c, list.d}));
    EXPECT_FALSE(list.manager.upOverlay({stranger}));
    EXPECT_FALSE(list.manager.upOverlay({list.b, list.b}));
    EXPECT_EQ(order(list.manager.overlays()), "ABCD");
    EXPECT_TRUE(list.manager.upOverlay({}));
    EXPECT_EQ(order(list.manager.overlays()), "ABCD");
}

TEST(KQOverlayManager, countsWhatIsNotAPatternAndSendsPatternsBack)
{
    KQOverlayManager manager;
    const KQOverlayPtr pattern = named("P", true);
    for (const KQOverlayPtr &o : {pattern, named("T"), named("I"), named("U")})
        manager.addOverlay(o);
    EXPECT_EQ(manager.notScriptsCount(), 3);
    manager.moveScript(pattern, 0);
    EXPECT_EQ(order(manager.overlays()), "PUIT");
    // The target may be the count itself, 4 here, one past the last index; the pattern then ends
    // up last, at index 3.
    manager.moveScript(pattern, manager.overlayCount());
    EXPECT_EQ(order(manager.overlays()), "UITP");
    EXPECT_EQ(manager.indexOfOverlay(pattern.get()), 3);
    EXPECT_EQ(manager.indexOfOverlay(nullptr), -1);
}

TEST(KQOverlayManager, snapshotsStayAsTheyWereTaken)
{
    FourOverlays list;
    const QList<KQOverlayPtr> snapshot = list.manager.overlays();
    list.manager.insertOverlay(list.a, 2);
    list.manager.removeOverlay(list.a.get()); // every occurrence
    list.manager.removeOverlay(list.c.get());
    EXPECT_EQ(order(list.manager.overlays()), "BD");
    EXPECT_EQ(order(snapshot), "ABCD");
    list.manager.removeAllOverlay();
    EXPECT_EQ(list.manager.overlayCount(), 0);
}

TEST(KQOverlayManager, copiesEveryWatermarkOfTheList)
{
    FourOverlays list;
    list.a->setFrame({1, 2, 3, 4});
    const QList<KQOverlayPtr> copies = list.manager.copyOfOverlays();
    ASSERT_EQ(order(copies), "ABCD");
    // Compares pointers: an entry with the right letter could still be the original object.
    for (qsizetype i = 0; i < copies.size(); ++i)
        EXPECT_NE(copies.at(i), list.manager.overlayAtIndex(i));
    copies.first()->setFrame({9, 9, 9, 9});
    EXPECT_EQ(list.a->frame(), QRectF(1, 2, 3, 4));
}
