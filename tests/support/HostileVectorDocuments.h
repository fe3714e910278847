#pragma once

#include <QByteArray>

// PDF and PostScript files that are broken, claim enormous pages or never
// finish. The rasteriser must refuse or stop every one of them; photo import
// must survive them among good photos.
namespace HostileVectorDocuments {

// A one-page PDF written by hand, without a cross-reference table (readers
// rebuild it): pageKeys go into the page dictionary, content is its drawing.
QByteArray handWrittenPdf(const QByteArray &pageKeys, const QByteArray &content = {});
// An EPS of bounding box 0 0 100 100 that runs program and then paints the box black.
QByteArray epsWithProgram(const QByteArray &program);
// The same bytes on every call: noise that is no format at all.
QByteArray garbage(int bytes);

// A PDF page of 100000 × 100000 points.
QByteArray hugePagePdf();
// An EPS whose bounding box is 10^8 points square.
QByteArray hugeBoundingBoxEps();
// PostScript that loops for ever, and one that allocates until memory runs out.
QByteArray endlessEps();
QByteArray memoryFloodEps();

} // namespace HostileVectorDocuments
