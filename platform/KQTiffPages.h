#pragma once

#include <QByteArray>
#include <QList>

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
    // Where each page counted starts, and where it keeps its link.
    QList<quint64> directories;
    QList<quint64> links;
    bool isLittleEndian = true;
};

// The pages of data, classic or BigTIFF, at most maximumPages of them; the
// walk stops at the first offset outside the data or seen before (a loop).
Count count(const QByteArray &data, int maximumPages);

// A copy of data whose chain ends after the pages count() counted, so that a
// reader walking it for every page walks no further.
QByteArray cutAfter(const QByteArray &data, const Count &counted);

// A copy of data that holds page index of counted alone: the header leads
// to it and its link ends the chain. A reader then reaches it without
// walking the pages before it. Empty when index was not counted.
QByteArray onlyPage(const QByteArray &data, const Count &counted, int index);

} // namespace KQTiffPages
