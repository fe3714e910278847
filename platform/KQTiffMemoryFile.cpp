/*
 * Opens caller-owned bytes read-only through libtiff callbacks and selects one page, leaving the
 * handle null on failure. The reader holds just a pointer to the bytes and a position, so nothing
 * is copied.
 */
#include "platform/KQTiffMemoryFile.h"

#include <algorithm>
#include <cstring>

namespace {

using Reader = KQTiffMemoryFile::Reader;

tsize_t readProc(thandle_t handle, tdata_t buffer, tsize_t size)
{
    auto *reader = static_cast<Reader *>(handle);
    // Limits the count to what is left: at position 95 of 100 bytes, a request for 10 returns 5.
    const toff_t available
        = toff_t(reader->data->size()) - std::min<toff_t>(reader->position, reader->data->size());
    const tsize_t count = tsize_t(std::min<toff_t>(available, toff_t(size)));
    std::memcpy(buffer, reader->data->constData() + reader->position, size_t(count));
    reader->position += toff_t(count);
    return count;
}

tsize_t writeProc(thandle_t, tdata_t, tsize_t)
{
    // A count of 0 tells libtiff that nothing was written.
    return 0;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    auto *reader = static_cast<Reader *>(handle);
    const toff_t base = whence == SEEK_CUR ? reader->position
        : whence == SEEK_END               ? toff_t(reader->data->size())
                                           : 0;
    reader->position = base + offset;
    return reader->position;
}

int closeProc(thandle_t)
{
    return 0;
}

toff_t sizeProc(thandle_t handle)
{
    return toff_t(static_cast<Reader *>(handle)->data->size());
}

int mapProc(thandle_t, tdata_t *, toff_t *)
{
    // Reports that no mapping is available, so libtiff fetches its bytes through readProc.
    return 0;
}

void unmapProc(thandle_t, tdata_t, toff_t) { }

} // namespace

KQTiffMemoryFile::KQTiffMemoryFile(const QByteArray &data, int page)
    : m_reader{&data}
{
    if (!data.startsWith("II*") && !data.startsWith("MM\0*"))
        return;
    // libtiff keeps the address of m_reader, so this object must not move while the handle is
    // open.
    m_tiff = TIFFClientOpen(
        "memory", "rm", &m_reader, readProc, writeProc, seekProc, closeProc, sizeProc, mapProc, unmapProc);
    // A missing page closes the handle at once, so a non-null tiff() is always at the requested
    // page when construction ends.
    if (m_tiff && !TIFFSetDirectory(m_tiff, tdir_t(page))) {
        TIFFClose(m_tiff);
        m_tiff = nullptr;
    }
}

KQTiffMemoryFile::~KQTiffMemoryFile()
{
    // Runs before m_reader is destroyed, so the callbacks still have a valid handle during the
    // close.
    if (m_tiff)
        TIFFClose(m_tiff);
}
