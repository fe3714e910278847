#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// gzip data, as compressed SVG documents (.svgz) hold their markup: the
// one place that sees zlib.
namespace KQGzip {

// Whether data starts with the gzip signature.
bool isGzip(const QByteArray &data);

// The decompressed contents of gzip data (every member, one after another);
// none, with the reason in *error when given, for damaged or cut data or when
// the contents pass maximumBytes (decompression stops there).
std::optional<QByteArray> gunzip(const QByteArray &data, qint64 maximumBytes, QString *error = nullptr);

} // namespace KQGzip
