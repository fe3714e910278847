#pragma once

#include "svg/KQSVGElement.h"
#include "svg/KQSVGLayer.h"
#include "svg/KQSVGLimits.h"
#include "svg/KQSVGSkippedFeatures.h"
#include "svg/KQSVGStyleSheet.h"
#include "svg/KQStyledBezierPath.h"
#include "svg/KQStyledBezierPathFactory.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class KQSVGAttributes;
class QDeadlineTimer;
class QXmlStreamReader;

// Reads an SVG document into styled paths in painting order (the first is
// painted first), the document's size and what was left out. The whole
// element tree is read first, so that references ("use", gradients, clip
// paths) find elements wherever they stand; then KQSVGDocumentWalk draws it.
// Elements are told apart by their qualified name, exactly: "svg:rect" is not
// a rectangle. One parser reads one document once. Gzip-compressed data
// (.svgz) is decompressed first, within the limits' maximumDecompressedBytes.
//
// The document type is never followed: no external DTD or entity is read, and
// a document declaring an external entity is refused. A document past one of
// its limits is refused too; a refused document keeps no paths.
class KQSVGParser
{
public:
    enum class Outcome {
        NotParsed,
        Parsed,
        // Broken XML: the paths read before the error are kept.
        MalformedDocument,
        // The file could not be read, or the document was refused (a limit, an external entity).
        Unreadable,
    };

    // A parser over the whole file. A file that cannot be read, is not a
    // regular file or is larger than the limit gives a parser that parses to
    // Unreadable, with no paths and a zero view box.
    static std::unique_ptr<KQSVGParser> initWithSVGDocument(
        const QString &path, const KQSVGLimits &limits = KQSVGLimits());
    static std::unique_ptr<KQSVGParser> initWithSVGData(
        const QByteArray &data, const KQSVGLimits &limits = KQSVGLimits());
    ~KQSVGParser();

    // Reads the document to the end; true when it was read without error. An
    // XML error is written to the diagnostic log as "parserError: <description>".
    bool parseSVGDocument();

    const QList<KQStyledBezierPath> &paths() const { return m_paths; }
    // The root element's view box as written; the zero rectangle when there is none.
    QRectF viewBox() const { return m_viewBox; }
    // The document's size in user units (KQSVGViewport): zero only when the
    // document has no root "svg" element or is refused.
    QSizeF documentSize() const { return m_documentSize; }
    const KQSVGSkippedFeatures &skipped() const { return m_skipped; }
    const QList<KQSVGLayer> &layers() const { return m_layers; }
    Outcome outcome() const { return m_outcome; }
    bool isUnreadable() const { return m_outcome == Outcome::Unreadable; }
    // What went wrong, for diagnostics; empty after a clean parse.
    QString errorString() const { return m_errorString; }

private:
    KQSVGParser(const QByteArray &data, const KQSVGLimits &limits);

    // Draws the tree read so far into paths.
    void walkDocument(const QDeadlineTimer &deadline);
    // Refuses external entities and entities that expand too far; false (with
    // the reason in m_errorString) when the document must not be read.
    bool acceptDocumentType();
    void refuse(const QString &reason);

    QByteArray m_data;
    KQSVGLimits m_limits;
    std::unique_ptr<QXmlStreamReader> m_xmlParser;
    KQStyledBezierPathFactory m_pathFactory;
    QList<KQSVGElement> m_elements;
    KQSVGStyleSheet m_styleSheet;
    QList<KQStyledBezierPath> m_paths;
    QRectF m_viewBox;
    QSizeF m_documentSize {0, 0};
    KQSVGSkippedFeatures m_skipped;
    QList<KQSVGLayer> m_layers;
    Outcome m_outcome = Outcome::NotParsed;
    QString m_errorString;
};
