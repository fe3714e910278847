#pragma once

#include <QByteArray>

// The pages of a TIFF file, counted by walking its chain of image file
// directories in the bytes, without libtiff: libtiff walks the chain from its
// start for every page it is asked for, so that a file of thousands of tiny
// pages costs minutes before the first is read.
namespace KQTiffPages {

// Directories walked at most: past the frame cap no page is taken anyway.
struct Count
{
    int pages = 0;
    // The chain went on past maximumPages.
    bool isMore = false;
    // Where the last page counted keeps the offset of the next (its link).
    quint64 lastLink = 0;
    int linkWidth = 0;
};

// The pages of data, classic or BigTIFF, at most maximumPages of them; the
// walk stops at the first offset outside the data or seen before (a loop).
Count count(const QByteArray &data, int maximumPages);

// A copy of data whose chain ends after the pages count() counted, so that a
// reader walking it for every page walks no further.
QByteArray cutAfter(const QByteArray &data, const Count &counted);

} // namespace KQTiffPages
