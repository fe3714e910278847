#include "app/KQMainWindowController.h"

#include <gtest/gtest.h>

TEST(KQMainWindowController, neverShrinksBelowTheSmallestSize)
{
    KQMainWindowController window;
    window.resize(200, 100);
    EXPECT_GE(window.width(), 1024);
    EXPECT_GE(window.height(), 700);
}
