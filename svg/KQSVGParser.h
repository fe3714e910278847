#pragma once

#include "svg/KQSVGLimits.h"
#include "svg/KQStyledBezierPath.h"
#include "svg/KQStyledBezierPathFactory.h"

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

class KQSVGAttributes;
class QXmlStreamReader;

// Reads an SVG document into styled paths in painting order (the first is
// painted first) and the root's view box. Elements are told apart by their
// qualified name, exactly: "svg:rect" is not a rectangle. One parser reads one
// document once.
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
    // The view box of the last "svg" element; the zero rectangle when there is none.
    QRectF viewBox() const { return m_viewBox; }
    Outcome outcome() const { return m_outcome; }
    bool isUnreadable() const { return m_outcome == Outcome::Unreadable; }
    // What went wrong, for diagnostics; empty after a clean parse.
    QString errorString() const { return m_errorString; }

private:
    KQSVGParser(const QByteArray &data, const KQSVGLimits &limits);

    void didStartElement(const QString &name, const KQSVGAttributes &attributes);
    void didEndElement(const QString &name);
    // Refuses external entities and entities that expand too far; false (with
    // the reason in m_errorString) when the document must not be read.
    bool acceptDocumentType();
    void refuse(const QString &reason);

    QByteArray m_data;
    KQSVGLimits m_limits;
    std::unique_ptr<QXmlStreamReader> m_xmlParser;
    KQStyledBezierPathFactory m_pathFactory;
    QList<KQStyledBezierPath> m_paths;
    QRectF m_viewBox;
    Outcome m_outcome = Outcome::NotParsed;
    QString m_errorString;
};
