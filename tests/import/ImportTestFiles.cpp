/*
 * Makes the input files of the import tests: Qt paints the plain pictures and the PDF, SVG and EPS
 * are written as text, while the animated, multi-page and HEIC samples are copied from the test
 * data folder. A step that goes wrong is reported to the running test, but the path is returned
 * all the same.
 */
#include "tests/import/ImportTestFiles.h"

#include "tests/support/TemporaryFolder.h"

#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

namespace ImportTestFiles {

namespace {

QString copyFixture(const TemporaryFolder &folder, const QString &fixture, const QString &name)
{
    const QString path = folder.filePath(name);
    EXPECT_TRUE(QFile::copy(QStringLiteral(OVELIN_TEST_DATA_DIR "/%1").arg(fixture), path))
        << fixture.toStdString();
    // QFile::copy takes over the permissions of its source, so a read-only fixture would give a
    // copy that a test cannot change.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

} // namespace

QString writeBytes(const TemporaryFolder &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A short or failed write returns another number than the size. The file is closed when the
    // function returns, so the caller finds all bytes on disk.
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

QString writePicture(const TemporaryFolder &folder, const QString &name, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder.filePath(name);
    EXPECT_TRUE(image.save(path)) << name.toStdString();
    return path;
}

QString copyAnimatedGif(const TemporaryFolder &folder, const QString &name)
{
    return copyFixture(folder, "platform/three-frames-red-green-blue.gif", name);
}

QString copyTwoPageTiff(const TemporaryFolder &folder, const QString &name)
{
    return copyFixture(folder, "platform/two-pages-red-blue.tif", name);
}

QString copyHeicPhoto(const TemporaryFolder &folder, const QString &name)
{
    return copyFixture(folder, "platform/photo-rotated-with-exif.heic", name);
}

QString writeSvg(const TemporaryFolder &folder, const QString &name, QSizeF size)
{
    // Each arg call fills every place with its number, so %2 sets both the view box height and the
    // rectangle's height. Size 300 × 100 gives a rectangle 150 wide and 100 high.
    const QByteArray svg
        = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %2\">"
                         "<rect x=\"0\" y=\"0\" width=\"%3\" height=\"%2\" fill=\"#ff0000\"/></svg>")
              .arg(size.width())
              .arg(size.height())
              .arg(size.width() / 2)
              .toUtf8();
    return writeBytes(folder, name, svg);
}

QString writePdf(const TemporaryFolder &folder, const QString &name, QSizeF size)
{
    const QString path = folder.filePath(name);
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so the rectangle below can use the page
    // size as it is.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(size, QPageSize::Point));
    writer.setPageMargins({0, 0, 0, 0});
    // Declared after the writer and so destroyed before it, which ends the document while the
    // writer still exists.
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, size.width() / 2, size.height()), Qt::red);
    return path;
}

QString writeEps(const TemporaryFolder &folder, const QString &name, QSizeF size)
{
    // The percent signs of the PostScript comments survive because arg replaces only a percent
    // sign followed by a number.
    const QByteArray eps = QStringLiteral("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 %1 %2\n%%EndComments\n"
                                          "1 0 0 setrgbcolor 0 0 %3 %2 rectfill\nshowpage\n")
                               .arg(size.width())
                               .arg(size.height())
                               .arg(size.width() / 2)
                               .toLatin1();
    return writeBytes(folder, name, eps);
}

QByteArray readBytes(const QString &path, qsizetype count)
{
    // A file that cannot be opened gives the same empty result as an empty file.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return count < 0 ? file.readAll() : file.read(count);
}

} // namespace ImportTestFiles
