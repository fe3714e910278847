/*
 * Lets libtiff treat a KQTiffMemory as a file: the struct's address travels as the client handle,
 * and the callbacks that need the stream turn it back into the struct to work on its bytes and
 * position. The bytes stay with the struct, so closing releases nothing and they can be read after
 * TIFFClose.
 */
#include "platform/KQTiffMemory.h"

#include <algorithm>
#include <cstring>

namespace {

KQTiffMemory &memoryOf(thandle_t handle)
{
    return *static_cast<KQTiffMemory *>(handle);
}

tsize_t readProc(thandle_t handle, tdata_t buffer, tsize_t size)
{
    KQTiffMemory &memory = memoryOf(handle);
    const toff_t available
        = toff_t(memory.data.size()) - std::min<toff_t>(memory.position, memory.data.size());
    const tsize_t count = tsize_t(std::min<toff_t>(available, toff_t(size)));
    std::memcpy(buffer, memory.data.constData() + memory.position, size_t(count));
    memory.position += toff_t(count);
    return count;
}

tsize_t writeProc(thandle_t handle, tdata_t buffer, tsize_t size)
{
    KQTiffMemory &memory = memoryOf(handle);
    if (!memory.isWritable)
        return 0;
    // Writes within the bytes overwrite them: 4 bytes at position 4 of 108 end at 8 and grow
    // nothing, while 100 bytes at 108 grow them to 208.
    const toff_t end = memory.position + toff_t(size);
    if (end > toff_t(memory.data.size()))
        memory.data.resize(qsizetype(end));
    std::memcpy(memory.data.data() + memory.position, buffer, size_t(size));
    memory.position = end;
    return size;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    KQTiffMemory &memory = memoryOf(handle);
    const toff_t base = whence == SEEK_CUR ? memory.position
        : whence == SEEK_END               ? toff_t(memory.data.size())
                                           : 0;
    // A place past the end is accepted: reads there return 0 bytes and a write grows the bytes.
    memory.position = base + offset;
    return memory.position;
}

int closeProc(thandle_t)
{
    return 0;
}

toff_t sizeProc(thandle_t handle)
{
    return toff_t(memoryOf(handle).data.size());
}

int mapProc(thandle_t, tdata_t *, toff_t *)
{
    // 0 says mapping is not available, so libtiff goes through readProc.
    return 0;
}

void unmapProc(thandle_t, tdata_t, toff_t) { }

} // namespace

TIFF *KQTiffMemory::open(const char *mode)
{
    return TIFFClientOpen(
        "memory", mode, this, readProc, writeProc, seekProc, closeProc, sizeProc, mapProc, unmapProc);
}

std::unique_ptr<TIFF, KQTiffMemory::Closer> KQTiffMemory::openPage(int page)
{
    if (!data.startsWith("II*") && !data.startsWith("MM\0*"))
        return nullptr;
    std::unique_ptr<TIFF, Closer> tiff(open("rm"));
    if (!tiff || !TIFFSetDirectory(tiff.get(), tdir_t(page)))
        return nullptr;
    return tiff;
}
