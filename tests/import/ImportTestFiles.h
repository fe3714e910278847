#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QSizeF>
#include <QString>

class TemporaryFolder;

// Picture files for the import tests, made in a temporary folder. Each
// returns the new file's path.
namespace ImportTestFiles {

QString writeBytes(const TemporaryFolder &folder, const QString &name, const QByteArray &bytes);
// A picture of size filled with colour, in the format the extension names.
QString writePicture(const TemporaryFolder &folder, const QString &name, QSize size, QColor colour = Qt::red);
// The three-frame GIF (24 × 16: red; green left half over red; blue) copied to name.
QString copyAnimatedGif(const TemporaryFolder &folder, const QString &name);
// The two-page TIFF (40 × 30 red, 20 × 50 blue) copied to name.
QString copyTwoPageTiff(const TemporaryFolder &folder, const QString &name);
// A HEIC photo with EXIF data copied to name.
QString copyHeicPhoto(const TemporaryFolder &folder, const QString &name);

// An SVG document of view box 0 0 width height whose left half is red.
QString writeSvg(const TemporaryFolder &folder, const QString &name, QSizeF size);
// A one-page PDF of size points whose left half is red.
QString writePdf(const TemporaryFolder &folder, const QString &name, QSizeF size);
// An EPS of bounding box 0 0 width height whose left half is red.
QString writeEps(const TemporaryFolder &folder, const QString &name, QSizeF size);

// The first bytes of the file at path, or all of them.
QByteArray readBytes(const QString &path, qsizetype count = -1);

} // namespace ImportTestFiles
