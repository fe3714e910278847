#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class KQImageBrowserItem;

// The picture the batch run draws under the watermarks of one output image of
// outputSize pixels, made from the photo's file rather than from the canvas
// bitmap wherever that bitmap would lose detail:
// - a path entry: the file's first image at full size, upright;
// - a frame of a multi-frame file (bitmap entry of a TIFF or GIF): that frame
//   (frameCount) of the file at resourePath, at full size; a GIF frame that
//   import kept at full size (cgimage of frameSize) is that bitmap;
// - a vector file (bitmap entry of an EPS, AI, PDF or SVG file): rasterised
//   anew from resourePath at exactly outputSize when that is wider or taller
//   than the entry's bitmap (cgimage: the import bitmap, or only its strip
//   preview once the photo list holds the bitmap) or when there is none, so
//   that a large output is drawn from the
//   vectors and never enlarged from pixels; otherwise cgimage, which the
//   caller scales down;
// - a platform-image entry: its image.
// The caller stretches the result over (0, 0, outputSize) and owns it. Null,
// with a reason in *error when given, when the file is gone or cannot be
// decoded (the decoder's reason), a vector file yielded no picture (the reason
// import found, failureReason), or the raster is over the pixel limit.
// Thread-safe: every call opens the file anew, but for a GIF, which each
// thread keeps open (the last one it read, while the file is unchanged) so
// that its next frame is read on from there.
QImage KQCreatePhotoSourceImage(const KQImageBrowserItem &entry, QSize outputSize, QString *error = nullptr);
