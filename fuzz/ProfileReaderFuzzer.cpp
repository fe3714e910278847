// Feeds arbitrary bytes to the profile reader as a profile's "info.xml",
// lays out what it reads as applying a profile does, and draws it as an
// export does, small.

#include "core/KQLayout.h"
#include "core/KQPhoto.h"
#include "platform/KQBitmapContext.h"
#include "profiles/KQProfileCoding.h"

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// A package and resources holding one picture each, "star.png" (the
// dictionary names it), so that picture watermarks have something to draw.
const QTemporaryDir &pictureFolders()
{
    static QTemporaryDir *const folder = [] {
        auto *made = new QTemporaryDir;
        QImage star(48, 32, QImage::Format_ARGB32);
        star.fill(QColor(255, 160, 0, 200));
        for (const char *where : {"resources/Stickers", "package/Stickers"}) {
            QDir().mkpath(made->filePath(QLatin1String(where)));
            star.save(made->filePath(QLatin1String(where) + QStringLiteral("/star.png")));
        }
        return made;
    }();
    return *folder;
}

KQProfileDecodingContext decodingContext()
{
    KQLayoutContext layout;
    layout.canvasFrame = QRectF(0, 0, 300, 200);
    layout.photoRatioOfSize = 0.5;
    layout.photoCount = 3;
    layout.selectedPhoto = 0;
    return {.layout = layout,
        .userDataFolder = pictureFolders().filePath(QStringLiteral("data")),
        .resourceFolder = pictureFolders().filePath(QStringLiteral("resources")),
        .packageFolder = pictureFolders().filePath(QStringLiteral("package")),
        .tokenContext = {}};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The reader's warnings about odd archives would drown the fuzzer's output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const KQProfileDecodingContext context = decodingContext();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const KQDecodedLayout decoded = KQProfileCoding::decodeLayout(bytes, context);
    if (decoded.overlays.isEmpty())
        return 0;

    auto photo = std::make_shared<KQPhoto>();
    photo->path = QStringLiteral("/nonexistent/IMG_0001.jpg");
    KQLayout layout(decoded.overlays, context.layout);
    layout.updateOverlaysFrameByUnit(false);
    layout.updateTextContentsAndImageFrameOfGroup(true, false, photo);
    layout.updateOverlaysFrameByUnit(false);
    // 300 × 200, or OVELIN_FUZZ_SIDE wide (scripts/fuzz --large: 2000).
    static const int width = qEnvironmentVariableIntValue("OVELIN_FUZZ_SIDE") > 0
        ? qEnvironmentVariableIntValue("OVELIN_FUZZ_SIDE")
        : 300;
    const std::unique_ptr<KQBitmapContext> surface = KQCreateBitmapContext(width, width * 2 / 3);
    if (surface)
        layout.drawOverlays(surface->painter());
    return 0;
}
