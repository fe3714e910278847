#include "platform/KQTiffPages.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// A little-endian TIFF of pages one-pixel grey pages sharing one strip; the
// last page links to loopTo (0 ends the chain).
QByteArray tiffOfPages(int pages, quint32 loopTo = 0)
{
    QByteArray out("II*\0\0\0\0\0\x80\0", 10);
    const auto put16 = [&](quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    const auto put32 = [&](quint32 v) { put16(quint16(v & 0xFFFF)), put16(quint16(v >> 16)); };
    qToLittleEndian<quint32>(10, out.data() + 4);
    const quint16 entries[][3] = {{256, 3, 1}, {257, 3, 1}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
        {273, 4, 8}, {277, 3, 1}, {278, 3, 1}, {279, 4, 1}};
    for (int page = 0; page < pages; ++page) {
        const quint32 at = quint32(out.size());
        put16(9);
        for (const auto &e : entries) {
            put16(e[0]), put16(e[1]), put32(1);
            e[1] == 3 ? (put16(e[2]), put16(0)) : put32(e[2]);
        }
        put32(page + 1 < pages ? at + 2 + 9 * 12 + 4 : loopTo);
    }
    return out;
}

int pagesQtReads(QByteArray data)
{
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "tiff").imageCount();
}

} // namespace

// The pages are counted from the bytes up to a cap; past it the chain is cut,
// so that a reader that walks every page on each jump walks no further.
TEST(KQTiffPages, countsUpToTheCapAndCutsTheChainThere)
{
    struct Case
    {
        const char *name;
        QByteArray data;
        int cap;
        int pages;
        bool isMore;
    } cases[] = {
        {"one page", tiffOfPages(1), 10, 1, false},
        {"pages up to the cap", tiffOfPages(5), 5, 5, false},
        {"pages past the cap", tiffOfPages(12), 5, 5, true},
        {"a chain that loops back to the first page", tiffOfPages(3, 10), 10, 3, false},
        {"a chain cut short", tiffOfPages(3).left(130), 10, 1, false},
        {"not a TIFF", QByteArray("GIF89a\0\0\0\0", 10), 10, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const KQTiffPages::Count counted = KQTiffPages::count(c.data, c.cap);
        EXPECT_EQ(counted.pages, c.pages);
        EXPECT_EQ(counted.isMore, c.isMore);
        if (c.isMore)
            EXPECT_EQ(pagesQtReads(KQTiffPages::cutAfter(c.data, counted)), c.pages);
    }
    EXPECT_EQ(pagesQtReads(tiffOfPages(12)), 12) << "the fixture is read whole without the cut";

    // A page alone: the copy holds it as its only page.
    const QByteArray pages = tiffOfPages(4);
    const KQTiffPages::Count counted = KQTiffPages::count(pages, 10);
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(pagesQtReads(KQTiffPages::onlyPage(pages, counted, page)), 1) << page;
    EXPECT_TRUE(KQTiffPages::onlyPage(pages, counted, 4).isEmpty());
}
