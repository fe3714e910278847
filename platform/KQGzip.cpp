/*
 * Recognises gzip data and unpacks it in memory with zlib, up to a size the caller sets. gunzip
 * inflates into a buffer that grows chunk by chunk, joins the output of members that follow one
 * another, and returns either all of it or nullopt with a reason. Each way out of its loop passes
 * inflateEnd, which frees zlib's state.
 */
#include "platform/KQGzip.h"

#include "platform/KQFailure.h"

#include <algorithm>
#include <zlib.h>

namespace KQGzip {

bool isGzip(const QByteArray &data)
{
    // The cast matters where char is signed: 0x8b would compare as -117.
    return data.size() >= 2 && uchar(data[0]) == 0x1f && uchar(data[1]) == 0x8b;
}

std::optional<QByteArray> gunzip(const QByteArray &data, qint64 maximumBytes, QString *error)
{
    z_stream stream {};
    // 16 + MAX_WBITS: a gzip wrapper, not a zlib one.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return KQFail(error, QStringLiteral("the decompressor could not start"), std::optional<QByteArray>());
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    // avail_in is 32 bits wide; without the clamp, a size of 4 GiB + 5 would wrap to 5.
    stream.avail_in = uInt(std::min<qsizetype>(data.size(), std::numeric_limits<uInt>::max()));
    constexpr qsizetype chunk = 256 * 1024;
    int status = Z_OK;
    QString failure;
    while (true) {
        // Checked before growing, so out passes the limit by at most one chunk: with 1000000, a
        // fourth full chunk (1048576 bytes) is still unpacked, then refused.
        if (out.size() > maximumBytes) {
            failure
                = QStringLiteral("the compressed document expands to more than %1 bytes").arg(maximumBytes);
            break;
        }
        const qsizetype before = out.size();
        out.resize(before + chunk);
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + before);
        stream.avail_out = uInt(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        // Cuts off what inflate left unfilled, so the next round appends right after the real
        // bytes.
        out.resize(before + (chunk - qsizetype(stream.avail_out)));
        if (status == Z_STREAM_END) {
            // Another gzip member may follow; anything else after the end is ignored.
            if (stream.avail_in >= 2 && stream.next_in[0] == 0x1f && stream.next_in[1] == 0x8b) {
                // Keeps next_in and avail_in, so reading goes on at the next member.
                inflateReset(&stream);
                continue;
            }
            break;
        }
        // There is always fresh output space, so Z_BUF_ERROR can only mean that the input ran out.
        if (status != Z_OK) {
            failure = status == Z_BUF_ERROR ? QStringLiteral("the compressed document ends early")
                                            : QStringLiteral("the compressed document is damaged");
            break;
        }
    }
    inflateEnd(&stream);
    // The end of the stream leaves the loop without passing the check at its top, so the last
    // chunk is measured here.
    if (failure.isEmpty() && out.size() > maximumBytes)
        failure = QStringLiteral("the compressed document expands to more than %1 bytes").arg(maximumBytes);
    if (!failure.isEmpty())
        return KQFail(error, failure, std::optional<QByteArray>());
    return out;
}

} // namespace KQGzip
