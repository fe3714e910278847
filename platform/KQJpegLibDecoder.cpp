/*
 * Reads the size and colour space of a JPEG held in memory, and decodes it at a scale into a
 * picture the caller has already allocated, through the plain libjpeg API. Both public calls put
 * an ErrorManager on their own stack and pass it to a C-style helper, which sets the jump target
 * before the first library call. An error anywhere in the library lands back in that helper, which
 * destroys the decompressor and returns false. The text left in the ErrorManager then becomes the
 * caller's message.
 */
#include "platform/KQJpegLibDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <turbojpeg.h>

namespace {

// libjpeg reports errors by calling error_exit, which must not return: it
// jumps back to the call below. Only plain C data lives across that jump.
struct ErrorManager
{
    // Must stay the first member: the library knows only this base, and the callbacks cast its
    // address back to ErrorManager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool hasWarning;
    char message[JMSG_LENGTH_MAX];
    char warning[JMSG_LENGTH_MAX];
};

struct ProgressMonitor
{
    // First for the same reason as in ErrorManager: limitScans casts the pointer back.
    jpeg_progress_mgr base;
    ErrorManager *errors;
};

// The scan limit of TurboJPEG's TJFLAG_LIMITSCANS: a progressive file of
// thousands of tiny scans takes for ever.
constexpr int maxScans = 500;

void exitOnError(j_common_ptr info)
{
    auto *errors = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (level −1) are kept, the last one wins, as with TurboJPEG;
// trace messages are dropped. Nothing reaches the standard error.
void keepMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    auto *errors = reinterpret_cast<ErrorManager *>(info->err);
    errors->hasWarning = true;
    (*info->err->format_message)(info, errors->warning);
}

void limitScans(j_common_ptr info)
{
    auto *decompress = reinterpret_cast<j_decompress_ptr>(info);
    auto *progress = reinterpret_cast<ProgressMonitor *>(info->progress);
    // Scan 500 still passes and 501 stops the decode. Files that are not progressive are not
    // limited.
    if (decompress->progressive_mode && decompress->input_scan_number > maxScans) {
        std::snprintf(progress->errors->message, sizeof progress->errors->message,
            "Progressive JPEG image has more than %d scans", maxScans);
        std::longjmp(progress->errors->jump, 1);
    }
}

// Has to run before jpeg_create_decompress, which can already report an error through info.err.
// Clearing both texts makes a decode without warnings yield an empty message.
void prepare(jpeg_decompress_struct &info, ErrorManager &errors)
{
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = exitOnError;
    errors.base.emit_message = keepMessage;
    errors.hasWarning = false;
    errors.message[0] = errors.warning[0] = '\0';
}

int colourspaceOf(J_COLOR_SPACE space)
{
    switch (space) {
    case JCS_GRAYSCALE:
        return TJCS_GRAY;
    case JCS_RGB:
        return TJCS_RGB;
    case JCS_CMYK:
        return TJCS_CMYK;
    case JCS_YCCK:
        return TJCS_YCCK;
    // Whatever has no case of its own, an unknown space included, is reported as YCbCr.
    default:
        return TJCS_YCbCr;
    }
}

// The pixel formats a decode accepts; for others JCS_UNKNOWN makes decode fail before the library
// is started.
J_COLOR_SPACE outputSpaceOf(int pixelFormat)
{
    switch (pixelFormat) {
    case TJPF_GRAY:
        return JCS_GRAYSCALE;
    case TJPF_RGB:
        return JCS_EXT_RGB;
    case TJPF_CMYK:
        return JCS_CMYK;
    case TJPF_BGRX:
        return JCS_EXT_BGRX;
    case TJPF_XRGB:
        return JCS_EXT_XRGB;
    default:
        return JCS_UNKNOWN;
    }
}

bool readHeaderOf(const unsigned char *data, unsigned long size, int *width, int *height, int *colourspace,
    ErrorManager &errors)
{
    jpeg_decompress_struct info;
    prepare(info, errors);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    *width = int(info.image_width);
    *height = int(info.image_height);
    *colourspace = colourspaceOf(info.jpeg_color_space);
    jpeg_destroy_decompress(&info);
    return true;
}

// Decodes into rows of bytesPerLine from pixels on; false after an error.
bool decodeInto(const unsigned char *data, unsigned long size, unsigned scaleNumerator,
    unsigned scaleDenominator, J_COLOR_SPACE outputSpace, unsigned char *pixels, size_t bytesPerLine,
    int width, int height, ErrorManager &errors)
{
    jpeg_decompress_struct info;
    ProgressMonitor progress;
    prepare(info, errors);
    progress.errors = &errors;
    progress.base.progress_monitor = limitScans;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // Set only after jpeg_create_decompress, which zeroes the struct except for a few fields such
    // as err.
    info.progress = &progress.base;
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    info.scale_num = scaleNumerator;
    info.scale_denom = scaleDenominator;
    info.out_color_space = outputSpace;
    // Works out the scaled size before any row is written. The library rounds up, so 1001 pixels
    // at 1/2 become 501; a picture of another size is refused, as rows could otherwise run past
    // its memory.
    jpeg_calc_output_dimensions(&info);
    if (int(info.output_width) != width || int(info.output_height) != height) {
        std::snprintf(errors.message, sizeof errors.message, "the scaled size is not the one expected");
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        // Rows are placed by bytesPerLine because a QImage pads them to four bytes: 501 RGB888
        // pixels take 1503 bytes, but the next row starts at 1504.
        JSAMPROW row = pixels + size_t(info.output_scanline) * bytesPerLine;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // Reads on to the end marker, so a warning can still arrive after the last row.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

const unsigned char *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

} // namespace

// The three results are written only on success. Warnings met in the header are not passed on.
bool KQJpegLibDecoder::readHeader(
    const QByteArray &data, int *width, int *height, int *colourspace, QString *message)
{
    ErrorManager errors;
    if (readHeaderOf(
            bytesOf(data), static_cast<unsigned long>(data.size()), width, height, colourspace, errors))
        return true;
    if (message)
        *message = QString::fromLocal8Bit(errors.message);
    return false;
}

KQJpegLibDecoder::Outcome KQJpegLibDecoder::decode(const QByteArray &data, int scaleNumerator,
    int scaleDenominator, int pixelFormat, QImage &image, QString *message)
{
    const J_COLOR_SPACE outputSpace = outputSpaceOf(pixelFormat);
    if (outputSpace == JCS_UNKNOWN || image.isNull()) {
        if (message)
            *message = QStringLiteral("no such pixel format");
        return Outcome::Failed;
    }
    ErrorManager errors;
    const bool isDecoded = decodeInto(bytesOf(data), static_cast<unsigned long>(data.size()),
        unsigned(scaleNumerator), unsigned(scaleDenominator), outputSpace, image.bits(),
        size_t(image.bytesPerLine()), image.width(), image.height(), errors);
    if (message)
        *message = QString::fromLocal8Bit(isDecoded ? errors.warning : errors.message);
    // With Warning the picture has been filled to its last row, and the caller judges from the
    // message whether it is usable. After Failed it may hold only some of its rows.
    return !isDecoded ? Outcome::Failed : errors.hasWarning ? Outcome::Warning : Outcome::Whole;
}
