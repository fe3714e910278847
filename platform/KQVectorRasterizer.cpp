#include "platform/KQVectorRasterizer.h"

#include "platform/KQFailure.h"
#include "platform/KQFileProbe.h"
#include "platform/KQImageSource.h"
#include "platform/KQInterruptWatcher.h"
#include "platform/KQNativePath.h"
#include "platform/KQReachablePath.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <libspectre/spectre.h>
#include <memory>
#include <mutex>
#include <optional>
#include <poppler/qt6/poppler-qt6.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcVectorFiles, "ovelin.vectorfiles", QtWarningMsg)

namespace {

enum class VectorKind { None, Pdf, Ai, Eps };

VectorKind kindOf(KQFileType type)
{
    switch (type) {
    case KQFileTypePDF:
        return VectorKind::Pdf;
    case KQFileTypeAI:
        return VectorKind::Ai;
    case KQFileTypeEPS:
        return VectorKind::Eps;
    default:
        return VectorKind::None;
    }
}

// An AI file of the PostScript era is an EPS inside.
VectorKind kindOf(const KQFileProbe &probe)
{
    return probe.isPostScriptAI() ? VectorKind::Eps : kindOf(probe.type());
}

bool checkFile(const KQFileProbe &probe, QString *error)
{
    if (!probe.isRegularFile()) {
        return KQFail(error, probe.reason(), false);
    }
    if (probe.byteSize() > KQVectorRasterizer::maxFileBytes) {
        return KQFail(error,
            QStringLiteral("%1 is larger than %2 MiB")
                .arg(probe.path())
                .arg(KQVectorRasterizer::maxFileBytes / (1024 * 1024)),
            false);
    }
    return true;
}

bool checkPageSize(const QSizeF &points, const QString &path, QString *error)
{
    const auto acceptable = [](double side) {
        return std::isfinite(side) && side > 0 && side <= KQVectorRasterizer::maxPageSidePoints;
    };
    if (!acceptable(points.width()) || !acceptable(points.height())) {
        return KQFail(error,
            QStringLiteral("%1 has an unusable page size of %2 x %3 points")
                .arg(path)
                .arg(points.width())
                .arg(points.height()),
            false);
    }
    return true;
}

bool checkPixelSize(const QSize &pixelSize, QString *error)
{
    if (pixelSize.width() <= 0 || pixelSize.height() <= 0) {
        return KQFail(error,
            QStringLiteral("cannot rasterise to an empty size of %1 x %2 pixels")
                .arg(pixelSize.width())
                .arg(pixelSize.height()),
            false);
    }
    if (qint64(pixelSize.width()) * pixelSize.height() > KQImageSource::pixelLimit()) {
        return KQFail(error,
            QStringLiteral("%1 x %2 pixels is above the limit of %3 pixels")
                .arg(pixelSize.width())
                .arg(pixelSize.height())
                .arg(KQImageSource::pixelLimit()),
            false);
    }
    return true;
}

// ---- PDF and PDF-compatible AI files, through poppler ---------------------

struct PdfPage
{
    std::unique_ptr<Poppler::Document> document;
    std::unique_ptr<Poppler::Page> page;
    QSizeF points;
};

// The reader's complaints about broken files would flood a batch run's
// terminal; the caller gets one error string instead. They stay available
// with QT_LOGGING_RULES="ovelin.vectorfiles.debug=true".
void routePopplerMessages()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Poppler::setDebugErrorFunction(
            [](const QString &message, const QVariant &) { qCDebug(lcVectorFiles) << message; }, QVariant());
    });
}

std::optional<PdfPage> openPdfPage(const KQFileProbe &probe, VectorKind kind, QString *error, int page = 0)
{
    if (!checkFile(probe, error))
        return std::nullopt;
    const QString &path = probe.path();
    routePopplerMessages();
    PdfPage result;
    result.document = Poppler::Document::load(path);
    if (!result.document) {
        return KQFail(error,
            kind == VectorKind::Ai ? QStringLiteral("%1 is not a PDF-compatible AI file").arg(path)
                                   : QStringLiteral("%1 is not a readable PDF file").arg(path),
            std::nullopt);
    }
    if (result.document->isLocked()) {
        return KQFail(error, QStringLiteral("%1 is protected by a password").arg(path), std::nullopt);
    }
    if (result.document->numPages() < 1 || !(result.page = result.document->page(0))) {
        return KQFail(error, QStringLiteral("%1 has no readable page").arg(path), std::nullopt);
    }
    if (page != 0
        && (page < 0 || page >= result.document->numPages() || !(result.page = result.document->page(page))))
        return KQFail(
            error, QStringLiteral("%1 has no readable page %2").arg(path).arg(page + 1), std::nullopt);
    result.points = result.page->pageSizeF();
    if (!checkPageSize(result.points, path, error))
        return std::nullopt;
    return result;
}

bool deadlinePassed(const QVariant &deadlineNSecs)
{
    return QDeadlineTimer::current().deadlineNSecs() >= deadlineNSecs.toLongLong()
        || KQInterruptWatcher::isInterrupted();
}

// FIXME: the deadline is checked between drawing operations only. Loading the
// document and decoding one huge embedded image are not interruptible; the
// file size cap and the pixel limit bound them, a child process would bound
// their time too.
QImage renderPdf(const KQFileProbe &probe, VectorKind kind, QSize pixelSize, const QDeadlineTimer &deadline,
    QString *error, int page)
{
    const QString &path = probe.path();
    std::optional<PdfPage> pdf = openPdfPage(probe, kind, error, page);
    if (!pdf)
        return {};
    pdf->document->setRenderBackend(Poppler::Document::SplashBackend);
    pdf->document->setRenderHint(Poppler::Document::Antialiasing);
    pdf->document->setRenderHint(Poppler::Document::TextAntialiasing);
    pdf->document->setRenderHint(Poppler::Document::ThinLineShape);
    // Keeps the page transparent where it draws nothing instead of composing it on white.
    pdf->document->setRenderHint(Poppler::Document::IgnorePaperColor);

    const double xDpi = pixelSize.width() * 72.0 / pdf->points.width();
    const double yDpi = pixelSize.height() * 72.0 / pdf->points.height();
    QImage image = pdf->page->renderToImage(xDpi, yDpi, 0, 0, pixelSize.width(), pixelSize.height(),
        Poppler::Page::Rotate0, nullptr, nullptr, deadlinePassed, QVariant(deadline.deadlineNSecs()));
    if (deadline.hasExpired()) {
        KQFail(error, QStringLiteral("%1 took longer than the time limit to draw").arg(path));
        return {};
    }
    if (image.isNull()) {
        KQFail(error, QStringLiteral("%1 could not be drawn").arg(path));
        return {};
    }
    if (image.size() != pixelSize)
        image = image.scaled(pixelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// ---- EPS ------------------------------------------------------------------

// Reads the bounding box from the document structure comments only: no
// PostScript runs here.
QSizeF epsPageSize(const KQFileProbe &probe, QString *error)
{
    if (!checkFile(probe, error))
        return {};
    const QString &path = probe.path();
    const std::unique_ptr<SpectreDocument, decltype(&spectre_document_free)> document(
        spectre_document_new(), spectre_document_free);
    spectre_document_load(document.get(), QFile::encodeName(path).constData());
    const SpectreStatus status = spectre_document_status(document.get());
    if (status != SPECTRE_STATUS_SUCCESS) {
        KQFail(error,
            QStringLiteral("%1 is not a readable EPS file: %2")
                .arg(path, QString::fromUtf8(spectre_status_to_string(status))));
        return {};
    }
    int width = 0;
    int height = 0;
    spectre_document_get_page_size(document.get(), &width, &height);
    const QSizeF points(width, height);
    if (!checkPageSize(points, path, error))
        return {};
    return points;
}

// Ghostscript's scratch folders are named after the process that made them,
// so that one left by a killed process (its child died with it) can be told
// from one in use.
const QString scratchPrefix = QStringLiteral("ovelin-gs-");

QString scratchTemplate()
{
    return QDir::tempPath() + QLatin1Char('/') + scratchPrefix + QString::number(getpid())
        + QStringLiteral("-XXXXXX");
}

// Removes, once a process, the scratch folders of processes that are gone.
void removeStaleScratchFolders()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QDir temporary(QDir::tempPath());
        const QStringList names = temporary.entryList(
            {scratchPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString &name : names) {
            const QStringList parts = name.mid(scratchPrefix.size()).split(QLatin1Char('-'));
            bool isNumber = false;
            const qint64 pid = parts.value(0).toLongLong(&isNumber);
            if (!isNumber || pid <= 0 || pid == getpid() || QFileInfo(temporary.filePath(name)).isSymLink())
                continue;
            if (kill(pid_t(pid), 0) != 0 && errno == ESRCH)
                QDir(temporary.filePath(name)).removeRecursively();
        }
    });
}

struct ChildLimits
{
    rlim_t cpuSeconds;
    rlim_t addressSpaceBytes;
    rlim_t fileBytes;
};

// FIXME: a bounding box given only at the end of the file, "(atend)", is not
// applied by Ghostscript's cropping; the page then keeps its origin at zero.
// libspectre reads the box but does not expose its origin.
//
// Ghostscript's safe mode still lets a program write and delete files in the
// temporary folder, so it gets a private, empty one of its own. It runs in a
// child process because an interpreter cannot be stopped from inside once a
// program loops, and because a crash there must not take the caller with it.
// libspectre's own renderer runs Ghostscript in-process, hence it is not used.
QImage renderEps(const KQFileProbe &probe, QSize pixelSize, const KQRasterizeOptions &options,
    const QDeadlineTimer &deadline, QString *error)
{
    const QString &path = probe.path();
    const QSizeF points = epsPageSize(probe, error);
    if (points.isEmpty())
        return {};
    const QString ghostscript = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (ghostscript.isEmpty()) {
        KQFail(error, QStringLiteral("cannot draw %1: Ghostscript (gs) is not installed").arg(path));
        return {};
    }
    removeStaleScratchFolders();
    const QTemporaryDir scratch(scratchTemplate());
    if (!scratch.isValid()) {
        KQFail(error,
            QStringLiteral("cannot draw %1: no temporary folder: %2").arg(path, scratch.errorString()));
        return {};
    }

    // Ghostscript's halftone set-up fails below about 2 dpi: an axis that low is
    // drawn larger and scaled down afterwards.
    constexpr double minDpi = 18.0;
    const auto renderPixels = [](int pixels, double points) {
        const double dpi = pixels * 72.0 / points;
        return dpi >= minDpi ? pixels : int(pixels * std::ceil(minDpi / dpi));
    };
    const QSize renderSize(
        renderPixels(pixelSize.width(), points.width()), renderPixels(pixelSize.height(), points.height()));
    if (!checkPixelSize(renderSize, error))
        return {};
    const double xDpi = renderSize.width() * 72.0 / points.width();
    const double yDpi = renderSize.height() * 72.0 / points.height();
    const QStringList arguments = {
        QStringLiteral("-q"),
        QStringLiteral("-dSAFER"),
        QStringLiteral("-dBATCH"),
        QStringLiteral("-dNOPAUSE"),
        QStringLiteral("-dNOPROMPT"),
        QStringLiteral("-dNOPLATFONTS"),
        QStringLiteral("-dEPSCrop"),
        // The page for files without a bounding box: the one the size was read as.
        QStringLiteral("-dDEVICEWIDTHPOINTS=%1").arg(qRound(points.width())),
        QStringLiteral("-dDEVICEHEIGHTPOINTS=%1").arg(qRound(points.height())),
        QStringLiteral("-dFirstPage=1"),
        QStringLiteral("-dLastPage=1"),
        QStringLiteral("-sDEVICE=pngalpha"),
        QStringLiteral("-dGraphicsAlphaBits=4"),
        QStringLiteral("-dTextAlphaBits=4"),
        QStringLiteral("-r%1x%2").arg(xDpi, 0, 'f', 6).arg(yDpi, 0, 'f', 6),
        // What the program prints must not end up inside the picture on stdout.
        QStringLiteral("-sstdout=%stderr"),
        QStringLiteral("-sOutputFile=-"),
        // -f: the next argument is a file even if it looked like an option.
        QStringLiteral("-f"),
        QFileInfo(path).absoluteFilePath(),
    };

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("GS_OPTIONS")); // could turn the safe mode off
    environment.insert(QStringLiteral("TMPDIR"), scratch.path());
    environment.insert(QStringLiteral("TEMP"), scratch.path());

    const qint64 rasterBytes = qint64(renderSize.width()) * renderSize.height() * 4;
    // A PNG of incompressible RGBA rows is barely larger than the raw pixels.
    const qint64 maxOutputBytes = rasterBytes + rasterBytes / 8 + 16 * 1024 * 1024;
    const ChildLimits limits = {
        .cpuSeconds = rlim_t(std::max<qint64>(1, deadline.remainingTime() / 1000 + 1)),
        .addressSpaceBytes = rlim_t(1024LL * 1024 * 1024 + 2 * rasterBytes),
        .fileBytes = rlim_t(256LL * 1024 * 1024 + rasterBytes),
    };

    QProcess process;
    process.setProgram(ghostscript);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(scratch.path());
    process.setStandardInputFile(QProcess::nullDevice());
    // Unread, an error stream can grow without bound; the exit code says enough.
    process.setStandardErrorFile(QProcess::nullDevice());
    const pid_t parent = getpid();
    process.setChildProcessModifier([limits, parent] {
        // Dies with the process that waits for it, even a killed one.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        const rlimit cpu = {limits.cpuSeconds, limits.cpuSeconds};
        const rlimit addressSpace = {limits.addressSpaceBytes, limits.addressSpaceBytes};
        const rlimit fileSize = {limits.fileBytes, limits.fileBytes};
        setrlimit(RLIMIT_CPU, &cpu);
        setrlimit(RLIMIT_AS, &addressSpace);
        setrlimit(RLIMIT_FSIZE, &fileSize);
    });
    process.start();
    if (!process.waitForStarted(int(std::max<qint64>(1, deadline.remainingTime())))) {
        KQFail(error,
            QStringLiteral("cannot draw %1: Ghostscript did not start: %2").arg(path, process.errorString()));
        return {};
    }

    const auto stop = [&](const QString &reason) {
        process.kill();
        process.waitForFinished(-1);
        KQFail(error, reason);
        return QImage();
    };
    QByteArray png;
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired())
            return stop(QStringLiteral("%1 took longer than the time limit to draw").arg(path));
        if (KQInterruptWatcher::isInterrupted() || (options.isCancelled && options.isCancelled()))
            return stop(QStringLiteral("drawing %1 was cancelled").arg(path));
        process.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
        png += process.readAllStandardOutput();
        if (png.size() > maxOutputBytes)
            return stop(QStringLiteral("%1 produced more output than its picture can hold").arg(path));
    }
    png += process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit) {
        KQFail(error, QStringLiteral("drawing %1 was stopped: it needed too much memory or time").arg(path));
        return {};
    }
    if (process.exitCode() != 0) {
        KQFail(error,
            QStringLiteral("%1 could not be drawn: its PostScript failed (Ghostscript exit code %2)")
                .arg(path)
                .arg(process.exitCode()));
        return {};
    }

    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage image = reader.read();
    if (image.isNull()) {
        KQFail(error, QStringLiteral("%1 could not be drawn: %2").arg(path, reader.errorString()));
        return {};
    }
    // Ghostscript rounds the page to whole pixels and prefers a high-resolution
    // bounding box; anything further off means it cropped another page.
    const auto near
        = [](int actual, int expected) { return std::abs(actual - expected) <= std::max(2, expected / 50); };
    if (!near(image.width(), renderSize.width()) || !near(image.height(), renderSize.height())) {
        KQFail(error,
            QStringLiteral("%1 could not be drawn: its page came out as %2 x %3 pixels instead of %4 x %5")
                .arg(path)
                .arg(image.width())
                .arg(image.height())
                .arg(renderSize.width())
                .arg(renderSize.height()));
        return {};
    }
    if (image.size() != pixelSize)
        image = image.scaled(pixelSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// An EPS and an AI drawing have one page.
bool isPageOfFile(const KQFileProbe &probe, VectorKind kind, int page, QString *error)
{
    if (page == 0 || kind == VectorKind::Pdf)
        return true;
    return KQFail(error, QStringLiteral("%1 has no page %2").arg(probe.path()).arg(page + 1), false);
}

QSizeF naturalSizeOf(const KQFileProbe &probe, QString *error, int page)
{
    switch (const VectorKind kind = kindOf(probe)) {
    case VectorKind::Pdf:
    case VectorKind::Ai:
        if (!isPageOfFile(probe, kind, page, error))
            return {};
        if (const std::optional<PdfPage> pdf = openPdfPage(probe, kind, error, page))
            return pdf->points;
        return {};
    case VectorKind::Eps:
        if (!isPageOfFile(probe, kind, page, error))
            return {};
        return epsPageSize(probe, error);
    case VectorKind::None:
        break;
    }
    KQFail(error, QStringLiteral("%1 is not a PDF, AI or EPS file").arg(probe.path()));
    return {};
}

QImage rasterizeOf(
    const KQFileProbe &probe, QSize pixelSize, const KQRasterizeOptions &options, QString *error)
{
    const QDeadlineTimer deadline(std::max(0, options.timeLimitMs));
    if (!checkPixelSize(pixelSize, error))
        return {};
    switch (const VectorKind kind = kindOf(probe)) {
    case VectorKind::Pdf:
    case VectorKind::Ai:
        if (!isPageOfFile(probe, kind, options.page, error))
            return {};
        return renderPdf(probe, kind, pixelSize, deadline, error, options.page);
    case VectorKind::Eps:
        if (!isPageOfFile(probe, kind, options.page, error))
            return {};
        return renderEps(probe, pixelSize, options, deadline, error);
    case VectorKind::None:
        break;
    }
    KQFail(error, QStringLiteral("%1 is not a PDF, AI or EPS file").arg(probe.path()));
    return {};
}

} // namespace

bool KQVectorRasterizer::canRasterize(const QString &path)
{
    return kindOf(KQFileProbe::typeOfName(path)) != VectorKind::None;
}

QSizeF KQVectorRasterizer::naturalSize(const QString &path, QString *error)
{
    return naturalSize(KQFileProbe::probe(path), error);
}

QSizeF KQVectorRasterizer::naturalSize(const KQFileProbe &probe, QString *error, int page)
{
    if (!KQNativePath::hasKeptBytes(probe.path()))
        return naturalSizeOf(probe, error, page);
    // The readers take names as UTF-8 text: they are given a link.
    const KQReachablePath reachable(probe.path());
    const QSizeF size = naturalSizeOf(KQFileProbe::probe(reachable.path()), error, page);
    reachable.nameTheFileIn(error);
    return size;
}

QImage KQVectorRasterizer::rasterize(
    const QString &path, QSize pixelSize, const KQRasterizeOptions &options, QString *error)
{
    return rasterize(KQFileProbe::probe(path), pixelSize, options, error);
}

QImage KQVectorRasterizer::rasterize(
    const KQFileProbe &probe, QSize pixelSize, const KQRasterizeOptions &options, QString *error)
{
    if (!KQNativePath::hasKeptBytes(probe.path()))
        return rasterizeOf(probe, pixelSize, options, error);
    const KQReachablePath reachable(probe.path());
    QImage image = rasterizeOf(KQFileProbe::probe(reachable.path()), pixelSize, options, error);
    reachable.nameTheFileIn(error);
    return image;
}

int KQVectorRasterizer::pageCount(const KQFileProbe &probe, QString *error)
{
    const VectorKind kind = kindOf(probe.type());
    if (kind != VectorKind::Pdf)
        return naturalSize(probe, error).isEmpty() ? 0 : 1;
    const KQReachablePath reachable(probe.path());
    const KQFileProbe readable
        = KQNativePath::hasKeptBytes(probe.path()) ? KQFileProbe::probe(reachable.path()) : probe;
    const std::optional<PdfPage> pdf = openPdfPage(readable, kind, error);
    reachable.nameTheFileIn(error);
    return pdf ? pdf->document->numPages() : 0;
}
