// Feeds arbitrary bytes to the SVG reader as a document and draws what it
// reads, smaller than photo import does.

#include "core/Utility/KQQuartzUtility.h"
#include "svg/KQSVGImage.h"

#include <QByteArray>
#include <QGuiApplication>

#include <chrono>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // "parserError" lines for every broken document would drown the fuzzer's output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The import's limits, but for the time: a document that needs more than
    // a second is a slow input worth reporting well before libFuzzer's timeout.
    static const KQSVGLimits limits = [] {
        KQSVGLimits l;
        l.timeLimit = std::chrono::milliseconds(1000);
        return l;
    }();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto image = KQSVGImage::imageWithData(bytes, limits);
    if (!image || image->isEmpty())
        return 0;
    // Fitted into 256 × 256: large enough that the drawing's own bounds
    // (dashes, crossings, the deadline) are what keeps a slow input fast,
    // small enough for many runs a second. OVELIN_FUZZ_SIDE asks for the
    // sizes outputs have (scripts/fuzz --large: 2000), where the cost of
    // clips and fills shows.
    static const double side = qEnvironmentVariableIntValue("OVELIN_FUZZ_SIDE") > 0
        ? qEnvironmentVariableIntValue("OVELIN_FUZZ_SIDE")
        : 256;
    image->rasterise(KQAspectFitSize(image->size(), QSizeF(side, side)));
    return 0;
}
