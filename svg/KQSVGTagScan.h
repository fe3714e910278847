#pragma once

#include <QByteArray>

// A look at the raw markup of an SVG document before the XML reader sees it.
namespace KQSVGTagScan {

// Whether some start tag of document holds more than limit attributes (its
// "=" signs outside quoted values). Comments, CDATA sections, processing
// instructions and declarations are skipped. Linear in the document's size.
bool hasTagWithMoreAttributesThan(const QByteArray &document, int limit);

} // namespace KQSVGTagScan
