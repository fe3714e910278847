// Documents that keep to the subset the reader supports must look the same
// through KQSVGImage as through an independent renderer (rsvg-convert).
// Antialiasing differs along edges, so the comparison allows a small mean
// difference and a few pixels far apart.

#include "svg/KQSVGImage.h"
#include "tests/support/TemporaryFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>

namespace {

const QString subsetFolder = QStringLiteral(OVELIN_TEST_DATA_DIR "/svg/subset");
// Each document is drawn at twice its view box, so scaling is compared too.
constexpr double drawingScale = 2.0;
constexpr double maximumMeanDifference = 1.5; // levels per channel, over the whole picture
constexpr double minimumCloseShare = 0.98; // pixels whose every channel is within closeLevels
constexpr int closeLevels = 24;

struct Difference
{
    double meanPerChannel = 0;
    double closeShare = 0;
    int worst = 0;
};

// Both pictures premultiplied, so that transparent pixels compare equal
// whatever colour they nominally carry.
Difference compare(const QImage &ours, const QImage &reference)
{
    const QImage a = ours.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = reference.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qint64 sum = 0;
    qint64 close = 0;
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *rowA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *rowB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int channels[]
                = {std::abs(qRed(rowA[x]) - qRed(rowB[x])), std::abs(qGreen(rowA[x]) - qGreen(rowB[x])),
                    std::abs(qBlue(rowA[x]) - qBlue(rowB[x])), std::abs(qAlpha(rowA[x]) - qAlpha(rowB[x]))};
            int pixelWorst = 0;
            for (int c : channels) {
                sum += c;
                pixelWorst = std::max(pixelWorst, c);
            }
            close += pixelWorst <= closeLevels;
            d.worst = std::max(d.worst, pixelWorst);
        }
    }
    const double pixels = double(a.width()) * a.height();
    d.meanPerChannel = sum / (pixels * 4);
    d.closeShare = close / pixels;
    return d;
}

QStringList subsetDocuments()
{
    return QDir(subsetFolder).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
}

class KQSVGReferenceRender : public testing::TestWithParam<QString>
{
};

} // namespace

TEST_P(KQSVGReferenceRender, agreesWithRsvgConvert)
{
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    ASSERT_FALSE(rsvg.isEmpty()) << "rsvg-convert is not installed: scripts/install-deps installs it "
                                    "(Debian package librsvg2-bin)";

    const QString path = subsetFolder + QLatin1Char('/') + GetParam();
    const auto image = KQSVGImage::imageWithContentsOfFile(path);
    ASSERT_TRUE(image) << path.toStdString();
    ASSERT_FALSE(image->isEmpty());
    const QSize size = (image->size() * drawingScale).toSize();
    const QImage ours = image->rasterise(QSizeF(size));
    ASSERT_EQ(ours.size(), size);

    TemporaryFolder folder;
    const QString referencePath = folder.filePath(QStringLiteral("reference.png"));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(rsvg,
        {QStringLiteral("-w"), QString::number(size.width()), QStringLiteral("-h"),
            QString::number(size.height()), QStringLiteral("-o"), referencePath, path});
    ASSERT_TRUE(process.waitForFinished(60'000)) << "rsvg-convert did not finish";
    ASSERT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
    const QImage reference(referencePath);
    ASSERT_EQ(reference.size(), size) << "rsvg-convert drew another size";

    const Difference d = compare(ours, reference);
    const auto figures = [&] {
        return QStringLiteral("%1 at %2×%3: mean difference %4 levels per channel, %5 % of pixels within %6, "
                              "worst %7")
            .arg(GetParam())
            .arg(size.width())
            .arg(size.height())
            .arg(d.meanPerChannel, 0, 'f', 3)
            .arg(d.closeShare * 100, 0, 'f', 2)
            .arg(closeLevels)
            .arg(d.worst)
            .toStdString();
    };
    EXPECT_LT(d.meanPerChannel, maximumMeanDifference) << figures();
    EXPECT_GE(d.closeShare, minimumCloseShare) << figures();
    std::cout << figures() << std::endl;
    // To look at both pictures: OVELIN_SVG_REFERENCE_OUTPUT=<folder>.
    if (const QString out = qEnvironmentVariable("OVELIN_SVG_REFERENCE_OUTPUT"); !out.isEmpty()) {
        const QString base = out + QLatin1Char('/') + QFileInfo(path).completeBaseName();
        ours.save(base + QStringLiteral("-ours.png"));
        reference.save(base + QStringLiteral("-rsvg.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(SubsetDocuments, KQSVGReferenceRender, testing::ValuesIn(subsetDocuments()),
    [](const testing::TestParamInfo<QString> &info) {
        return QFileInfo(info.param).baseName().replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
    });
