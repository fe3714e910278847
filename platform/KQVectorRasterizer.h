#pragma once

#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>

class KQFileProbe;

// Budget of one rasterisation. A file that needs more counts as unreadable.
struct KQRasterizeOptions
{
    // For the whole render, loading included: so that one file's work stays
    // within ten seconds; a detailed poster-sized EPS takes about two at 2000 px.
    static constexpr int defaultTimeLimitMs = 8000;
    int timeLimitMs = defaultTimeLimitMs;
    // Polled while a child process draws (as is an interrupt of the process):
    // true kills it and fails the render.
    std::function<bool()> isCancelled = {};
    int page = 0; // from 0; an EPS or AI file has page 0 only
};

// Turns the first page (or any page of a PDF) of a vector picture file into
// pixels: PDF, AI drawings saved PDF-compatible ("ai"), and EPS, with AI files
// of the PostScript era among them. Decided by the file's type by name
// (KQFileProbe), and for AI files by their first bytes; an AI file that is
// neither PDF-compatible nor PostScript is unreadable.
//
// Hostile files are bounded: files above maxFileBytes, pages whose side is not
// finite, not positive or above maxPageSidePoints, and rasters above
// KQImageSource::pixelLimit() are refused before any drawing; renders stop at
// the time limit. PostScript runs in a separate Ghostscript process in safe
// mode with its own empty temporary folder, so it can neither write nor delete
// files, and a program that loops or floods memory is killed; so is one whose
// caller is cancelled or interrupted, or whose process dies. The folder goes
// with the render, or, when the process was killed, with the next process's
// first render.
//
// Stateless and thread-safe: every call opens the file anew.
class KQVectorRasterizer
{
public:
    // Largest accepted page side, 200 inches.
    static constexpr double maxPageSidePoints = 14400.0;
    // Largest accepted file, 512 MiB.
    static constexpr qint64 maxFileBytes = 512LL * 1024 * 1024;

    // Whether path has an extension this class reads ("pdf", "ai", "eps", any case).
    // Says nothing about the file's contents.
    static bool canRasterize(const QString &path);

    // Size of the first page in points (1/72 inch): the crop box of a PDF page,
    // the bounding box of an EPS. Empty size, with a reason in *error when given,
    // when the file is missing, unreadable, encrypted or over a limit.
    static QSizeF naturalSize(const QString &path, QString *error = nullptr);
    // Of page (from 0) for a probed file.
    static QSizeF naturalSize(const KQFileProbe &probe, QString *error = nullptr, int page = 0);

    // The number of pages of a PDF; 1 for an EPS or AI file that has a size.
    // 0, with a reason in *error when given, when naturalSize would fail.
    static int pageCount(const KQFileProbe &probe, QString *error = nullptr);

    // The first page (options.page) scaled to fill exactly pixelSize (its aspect ratio is the
    // caller's choice), antialiased, in QImage::Format_ARGB32_Premultiplied,
    // transparent where the page draws nothing. Null image, with a reason in
    // *error when given, when naturalSize fails, pixelSize is empty or above the
    // pixel limit, the render fails or runs out of time.
    static QImage rasterize(const QString &path, QSize pixelSize, const KQRasterizeOptions &options = {},
        QString *error = nullptr);
    // The same for a file already probed: its type, whether it is a regular
    // file and its size are taken from the probe, not asked again.
    static QImage rasterize(const KQFileProbe &probe, QSize pixelSize, const KQRasterizeOptions &options = {},
        QString *error = nullptr);
};
