// Feeds arbitrary bytes to the profile reader as a profile's "info.xml" and
// lays out what it reads as applying a profile does.

#include "core/KQLayout.h"
#include "core/KQPhoto.h"
#include "profiles/KQProfileCoding.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

namespace {

KQProfileDecodingContext decodingContext()
{
    KQLayoutContext layout;
    layout.canvasFrame = QRectF(0, 0, 1000, 800);
    layout.photoRatioOfSize = 0.5;
    layout.photoCount = 3;
    layout.selectedPhoto = 0;
    return {.layout = layout,
            .userDataFolder = QStringLiteral("/nonexistent/data"),
            .resourceFolder = QStringLiteral("/nonexistent/resources"),
            .packageFolder = QStringLiteral("/nonexistent/package"),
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
    return 0;
}
