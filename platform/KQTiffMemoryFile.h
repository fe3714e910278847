#pragma once

#include <QByteArray>

#include <memory>
#include <tiffio.h>

// A TIFF file held in memory, opened with libtiff at one of its pages, for
// the decoders that read pages Qt's TIFF reader cannot. The data must outlive
// this object.
class KQTiffMemoryFile
{
public:
    // Opens data at page; tiff() is null when data is not TIFF or has no such page.
    KQTiffMemoryFile(const QByteArray &data, int page);
    ~KQTiffMemoryFile();

    KQTiffMemoryFile(const KQTiffMemoryFile &) = delete;
    KQTiffMemoryFile &operator=(const KQTiffMemoryFile &) = delete;

    TIFF *tiff() const { return m_tiff; }

    struct Reader
    {
        const QByteArray *data;
        toff_t position = 0;
    };

private:
    Reader m_reader;
    TIFF *m_tiff = nullptr;
};
