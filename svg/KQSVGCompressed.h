#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Compressed SVG documents (.svgz): gzip data around the markup.
namespace KQSVGCompressed {

// Whether data starts with the gzip signature.
bool isGzip(const QByteArray &data);

// The decompressed contents of gzip data (every member, one after another);
// none, with the reason in *error when given, for damaged or cut data or when
// the contents pass maximumBytes (decompression stops there).
std::optional<QByteArray> gunzip(const QByteArray &data, qint64 maximumBytes, QString *error = nullptr);

} // namespace KQSVGCompressed
