/*
 * Walks the chain of TIFF directories directly in the bytes and makes copies whose chain is
 * shortened by overwriting offsets. count records where directories start and where their links
 * lie; cutAfter and onlyPage rely on those places, so they must be given the same bytes that were
 * counted. No byte moves, so the other offsets in the copy stay valid.
 */
#include "platform/KQTiffPages.h"

#include <algorithm>
#include <unordered_set>

namespace KQTiffPages {

Count count(const QByteArray &data, int maximumPages)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const quint64 size = quint64(data.size());
    if (size < 8)
        return {};
    const bool little = bytes[0] == 'I' && bytes[1] == 'I';
    if (!little && !(bytes[0] == 'M' && bytes[1] == 'M'))
        return {};
    const auto read = [&](quint64 at, int width) {
        quint64 value = 0;
        // The bytes 2A 00 read as 42 in little-endian order, 00 2A as 42 in big-endian.
        for (int i = 0; i < width; ++i)
            value |= quint64(bytes[at + quint64(i)]) << (8 * (little ? i : width - 1 - i));
        return value;
    };
    const quint64 version = read(2, 2);
    const bool big = version == 43;
    if (version != 42 && !(big && size >= 16))
        return {};
    const int offsetWidth = big ? 8 : 4, countWidth = big ? 8 : 2, entryWidth = big ? 20 : 12;
    quint64 offset = read(big ? 8 : 4, offsetWidth);
    std::unordered_set<quint64> seen;
    Count result;
    result.isLittleEndian = little;
    while (offset >= 8 && offset <= size - quint64(countWidth) && seen.insert(offset).second) {
        if (result.pages == maximumPages) {
            result.isMore = true;
            break;
        }
        const quint64 entries = read(offset, countWidth);
        const quint64 next = offset + quint64(countWidth);
        // Dividing the room left, rather than multiplying the entry count, cannot overflow on a
        // huge count in a BigTIFF.
        if (entries > (size - next) / quint64(entryWidth))
            break;
        // Counted before its link is checked: a last page whose link falls outside the data is in
        // pages but not in directories, and onlyPage gives nothing for it.
        ++result.pages;
        const quint64 link = next + entries * quint64(entryWidth);
        if (link > size - quint64(offsetWidth))
            break;
        result.lastLink = link;
        result.linkWidth = offsetWidth;
        result.directories.append(offset);
        result.links.append(link);
        offset = read(link, offsetWidth);
    }
    return result;
}

QByteArray cutAfter(const QByteArray &data, const Count &counted)
{
    QByteArray copy = data;
    if (counted.linkWidth > 0 && counted.lastLink + quint64(counted.linkWidth) <= quint64(copy.size()))
        std::fill_n(copy.begin() + qsizetype(counted.lastLink), counted.linkWidth, '\0');
    return copy;
}

QByteArray onlyPage(const QByteArray &data, const Count &counted, int index)
{
    if (index < 0 || index >= counted.directories.size() || counted.linkWidth <= 0)
        return {};
    QByteArray copy = data;
    const int width = counted.linkWidth;
    const auto write = [&](quint64 at, quint64 value) {
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (counted.isLittleEndian ? i : width - 1 - i);
            copy[qsizetype(at) + i] = char((value >> shift) & 0xFF);
        }
    };
    // The first-directory offset sits at byte 4 in a classic header and byte 8 in a BigTIFF one.
    write(width == 8 ? 8 : 4, counted.directories[index]);
    write(counted.links[index], 0);
    return copy;
}

} // namespace KQTiffPages
