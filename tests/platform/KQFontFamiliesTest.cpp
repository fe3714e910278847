/*
 * Checks how a requested font family becomes an installed one. resolve returns the name of the
 * family to draw with, or an empty string and an error that quotes the request. Some rows accept
 * several answers, because the substitute depends on the fonts and rules of the machine that runs
 * the test.
 */
#include "platform/KQFontFamilies.h"

#include <QStringList>

#include <gtest/gtest.h>

// The fonts of scripts/install-deps: the URW base 35 (Nimbus Sans, the
// metric twin of Helvetica and Arial) and DejaVu.
TEST(KQFontFamilies, resolvesNamesThroughTheSystemsSubstitutions)
{
    struct Case
    {
        const char *asked;
        QStringList drawnWith; // any of these; empty: refused
    };
    // The second row shows that case does not matter in the request, and that the answer has the
    // installed family's own spelling.
    const Case cases[] = {
        {"Nimbus Sans", {"Nimbus Sans"}},
        {"nimbus sans", {"Nimbus Sans"}},
        {"Helvetica", {"Nimbus Sans"}},
        {"Arial", {"Liberation Sans", "Nimbus Sans"}},
        {"Times New Roman", {"Liberation Serif", "Nimbus Roman"}},
        {"sans-serif", {"DejaVu Sans", "Nimbus Sans", "Liberation Sans"}},
        {"monospace", {"DejaVu Sans Mono", "Nimbus Mono PS", "Liberation Mono"}},
        {"No Such Family 42", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.asked);
        QString error;
        const QString family = KQFontFamilies::resolve(QString::fromUtf8(c.asked), &error);
        if (c.drawnWith.isEmpty()) {
            EXPECT_TRUE(family.isEmpty()) << family.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("no font family “%1” is installed").arg(c.asked)));
        } else {
            EXPECT_TRUE(c.drawnWith.contains(family)) << family.toStdString();
        }
    }
}
