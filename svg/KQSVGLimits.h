#pragma once

#include <QtGlobal>

#include <chrono>

// How much work one SVG document may ask for. A document past any of these
// limits is refused as unreadable rather than read in part, so that a hostile
// or broken file can neither hang a run nor exhaust memory.
struct KQSVGLimits
{
    // Size of the file or data read.
    qint64 maximumBytes = 64 * 1024 * 1024;
    // Elements of any kind in the document.
    int maximumElements = 500'000;
    // Depth of nested elements.
    int maximumDepth = 256;
    // Path commands of all shapes together (a point of a polyline counts as one).
    qint64 maximumPathCommands = 2'000'000;
    // Path commands of one shape. Filling a shape whose edges cross costs about
    // the square of their number, and one fill cannot be stopped half-way.
    qint64 maximumPathCommandsPerShape = 20'000;
    // Attributes of one element: the XML reader checks each against all the
    // others before the element is reported, so their cost grows with the square.
    int maximumAttributesPerElement = 1'000;
    // Work of filling one shape or one stroke, as KQFillCost counts it on the
    // surface drawn on, each about a second's: past the row work a shape is
    // filled without antialiasing, past the crossings the picture is refused
    // at that size.
    double maximumAntialiasedRowWork = 5e7;
    double maximumCrossings = 1e8;
    // Dashes one stroke may be cut into (its length over the dash pattern's);
    // a stroke that would make more is drawn solid.
    qint64 maximumDashSegments = 10'000;
    // Style sheet rules weighed against elements, all together (each rule is
    // weighed only for elements of its identifier, class or type): a real
    // document's sheet has a few hundred rules, a handful for any one class.
    qint64 maximumStyleRuleChecks = 20'000'000;
    // "use" elements inside the copies of other "use" elements.
    int maximumUseDepth = 24;
    // Elements drawn through "use" elements, all copies together.
    qint64 maximumUseElements = 200'000;
    // Size a compressed document (.svgz) may expand to.
    qint64 maximumDecompressedBytes = 64 * 1024 * 1024;
    // Width or height of the view box, in user units.
    double maximumPageSide = 1'000'000;
    // Characters that one entity of the document type may expand to.
    int maximumEntityExpansion = 4096;
    // Characters that all entity references together may expand to.
    qint64 maximumExpandedCharacters = 16 * 1024 * 1024;
    // Time to read the document and draw it: reading stops when it runs out,
    // and every drawing of the picture gets what reading left.
    std::chrono::milliseconds timeLimit {5'000};
};
