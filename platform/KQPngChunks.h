#pragma once

#include <QByteArray>
#include <QString>

// What is wrong with the chunks of PNG data, for a reader that refused it and
// gave no reason of its own: "the PNG data ends early" (a chunk runs past the
// end, or the end chunk is missing), or "the PNG data is damaged: its IDAT
// chunk fails its checksum". Empty when the chunks are sound, or the data is
// not PNG at all.
QString KQPngChunkDamage(const QByteArray &data);
