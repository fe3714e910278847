#include "core/KQOverlaysChange.h"

#include <gtest/gtest.h>

// The payload of "overlaysChanged" says what changed, whoever posted it; a
// post without one (or with the bare flag older posters sent) means anything.
TEST(KQOverlaysChange, aNotificationCarriesItsChangeAndAnUntypedOneMeansEverything)
{
    QObject sender;
    const KQOverlaysChange posted {.kinds = KQOverlaysChange::Look, .sender = &sender};
    const KQOverlaysChange read = KQOverlaysChange::of(QVariant::fromValue(posted));
    EXPECT_EQ(read.kinds, KQOverlaysChange::Kinds(KQOverlaysChange::Look));
    EXPECT_EQ(read.sender, &sender);
    EXPECT_FALSE(read.isDragStep);
    EXPECT_TRUE(KQOverlaysChange::of(QVariant::fromValue(KQOverlaysChange::dragStep())).isDragStep);

    for (const QVariant &untyped : {QVariant(), QVariant(true), QVariant::fromValue(&sender)}) {
        const KQOverlaysChange any = KQOverlaysChange::of(untyped);
        EXPECT_EQ(any.kinds, KQOverlaysChange::everyKind()) << untyped.typeName();
        EXPECT_FALSE(any.isDragStep) << untyped.typeName();
        EXPECT_EQ(any.sender, nullptr);
    }
}
