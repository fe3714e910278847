#pragma once

#include <QByteArray>

#include <tiffio.h>

// A TIFF file in memory that libtiff reads or writes through TIFFClientOpen:
// the bytes and the place libtiff is at. Writing is refused unless the
// stream is writable; it grows the bytes.
struct KQTiffMemory
{
    QByteArray data;
    bool isWritable = false;
    toff_t position = 0;

    // libtiff on this stream in mode ("rm", "w"); null when it refuses. The
    // stream must outlive what is returned; TIFFClose it.
    TIFF *open(const char *mode);
};
