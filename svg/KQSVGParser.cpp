/*
 * Turns a file or a byte array holding an SVG document into styled paths, layers and a page size.
 * The two factory functions unpack gzip data and return a parser even on failure, then already
 * marked Unreadable and without an XML reader. parseSVGDocument builds a flat list of elements
 * linked by index, gathers the style sheet on the way, and has walkDocument draw the finished
 * tree. Reading and drawing share one deadline. They also share m_outcome: refuse sets it to
 * Unreadable, which ends the reading loop and empties the result.
 */
#include "svg/KQSVGParser.h"

#include "platform/KQFileSystem.h"
#include "platform/KQGzip.h"
#include "svg/KQSVGAttributes.h"
#include "svg/KQSVGDocumentWalk.h"
#include "svg/KQSVGTagScan.h"
#include "svg/KQSVGViewport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

const QString svgElement = QStringLiteral("svg");
const QString styleElement = QStringLiteral("style");

// Expanded lengths of a document type's internal entities, each counted at most
// to a cap so that nested entities cannot overflow the count.
class EntityExpansion
{
public:
    // values is held by reference and must outlive this object. The caller passes its limit plus
    // one as cap, so a count cut off at 4097 still shows as more than 4096.
    EntityExpansion(const QHash<QString, QString> &values, qint64 cap)
        : m_values(values)
        , m_cap(cap)
    { }

    // Counts the characters name expands to by descending into the entities it refers to, and
    // remembers the result so that a shared entity is counted once. With a = "xy" and b =
    // "&a;&a;!", b gives 2 + 2 + 1 = 5.
    qint64 lengthOf(const QString &name, int depth = 0)
    {
        if (const auto known = m_lengths.constFind(name); known != m_lengths.cend())
            return *known;
        // An entity met again while it is being expanded refers to itself: no
        // length is small enough, and the chain of references is bounded too.
        if (m_expanding.contains(name) || depth > 64)
            return m_cap;
        m_expanding.insert(name);
        const QString value = m_values.value(name);
        qint64 length = 0;
        // One step adds at most the cap to a length still below it, so the sum stays under twice
        // the cap until it is cut back below.
        for (qsizetype i = 0; i < value.size() && length < m_cap; ++i) {
            // An "&" with no ";" after it is counted as a plain character.
            const qsizetype end = value[i] == u'&' ? value.indexOf(u';', i + 1) : -1;
            if (end < 0) {
                ++length;
                continue;
            }
            const QString reference = value.sliced(i + 1, end - i - 1);
            // A name that is not declared, such as the predefined amp or a character number,
            // stands for one character.
            length += m_values.contains(reference) ? lengthOf(reference, depth + 1) : 1;
            // Leaves i on the ";", which the loop's own increment then steps over.
            i = end;
        }
        m_expanding.remove(name);
        length = std::min(length, m_cap);
        m_lengths.insert(name, length);
        return length;
    }

private:
    const QHash<QString, QString> &m_values;
    qint64 m_cap;
    QHash<QString, qint64> m_lengths;
    QSet<QString> m_expanding;
};

} // namespace

std::unique_ptr<KQSVGParser> KQSVGParser::initWithSVGDocument(const QString &path, const KQSVGLimits &limits)
{
    // Only a regular file is read, and never more than the limit: a device or a
    // pipe behind the name could deliver without end.
    QFile file;
    // The chain below stops at the first failure, so its order matters: the kind is checked before
    // opening, and the size before unpacking. Reading one byte more than the limit is what tells a
    // file of exactly the limit, which is accepted, from a larger one.
    QByteArray data;
    QString failure;
    QString reason;
    if (KQFileSystem::kindOf(path) != KQFileSystem::Kind::File)
        failure = QStringLiteral("not a readable file: %1").arg(path);
    else if (!KQFileSystem::openForReading(file, path, &reason))
        failure = QStringLiteral("cannot open %1: %2").arg(path, reason);
    else if (data = file.read(limits.maximumBytes + 1); data.size() > limits.maximumBytes)
        failure = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(limits.maximumBytes);
    else if (file.error() != QFileDevice::NoError)
        failure = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    else if (KQGzip::isGzip(data)) {
        std::optional<QByteArray> expanded = KQGzip::gunzip(data, limits.maximumDecompressedBytes, &reason);
        if (expanded)
            data = std::move(*expanded);
        else
            failure = QStringLiteral("cannot read %1: %2").arg(path, reason);
    }

    // After a failure the parser is built over no data and loses its reader, so parseSVGDocument
    // reports the stored reason instead of reading an empty document.
    std::unique_ptr<KQSVGParser> parser(new KQSVGParser(failure.isEmpty() ? data : QByteArray(), limits));
    if (!failure.isEmpty()) {
        parser->m_xmlParser.reset();
        parser->m_outcome = Outcome::Unreadable;
        parser->m_errorString = failure;
    }
    return parser;
}

std::unique_ptr<KQSVGParser> KQSVGParser::initWithSVGData(
    const QByteArray &compressedOrPlain, const KQSVGLimits &limits)
{
    QByteArray data = compressedOrPlain;
    QString failure;
    // Compressed data already over the limit is not unpacked and falls through to the size check
    // further down. That check also sees the unpacked data, which must therefore fit maximumBytes
    // as well as maximumDecompressedBytes.
    if (KQGzip::isGzip(data) && data.size() <= limits.maximumBytes) {
        std::optional<QByteArray> expanded = KQGzip::gunzip(data, limits.maximumDecompressedBytes, &failure);
        data = expanded.value_or(QByteArray());
    }
    std::unique_ptr<KQSVGParser> parser(new KQSVGParser(data, limits));
    if (!failure.isEmpty()) {
        parser->m_xmlParser.reset();
        parser->m_outcome = Outcome::Unreadable;
        parser->m_errorString = failure;
    } else if (data.size() > limits.maximumBytes) {
        parser->m_xmlParser.reset();
        parser->m_outcome = Outcome::Unreadable;
        parser->m_errorString
            = QStringLiteral("the document is larger than %1 bytes").arg(limits.maximumBytes);
    }
    return parser;
}

KQSVGParser::KQSVGParser(const QByteArray &data, const KQSVGLimits &limits)
    : m_data(data)
    , m_limits(limits)
    , m_xmlParser(std::make_unique<QXmlStreamReader>(m_data))
    , m_pathFactory(limits)
{
    // Without namespace processing a prefix that was never declared is no XML error, and names
    // keep their prefix as written, which the exact comparisons with "svg" and "style" rely on.
    m_xmlParser->setNamespaceProcessing(false);
    m_xmlParser->setEntityExpansionLimit(limits.maximumEntityExpansion);
}

KQSVGParser::~KQSVGParser() = default;

bool KQSVGParser::parseSVGDocument()
{
    // A second call does not read again: it returns the first result, and logs the reason again
    // when that was Unreadable. A parser that failed in its factory function also ends here.
    if (m_outcome != Outcome::NotParsed || !m_xmlParser) {
        if (m_outcome == Outcome::Unreadable)
            qWarning("parserError: %s", qPrintable(m_errorString));
        return m_outcome == Outcome::Parsed;
    }

    QXmlStreamReader &reader = *m_xmlParser;
    // Started once and handed on to the walk, so that slow reading leaves less time for drawing.
    // In the loop it is tested between tokens.
    const QDeadlineTimer deadline(m_limits.timeLimit);
    // The reader's cost for one element grows with the square of its
    // attributes, all inside one step that no deadline can interrupt.
    if (KQSVGTagScan::hasTagWithMoreAttributesThan(m_data, m_limits.maximumAttributesPerElement))
        refuse(QStringLiteral("an element has more than %1 attributes")
                   .arg(m_limits.maximumAttributesPerElement));
    int elementCount = 0;
    int current = -1; // the element being read
    int depth = 0;
    // A break inside the switch leaves only the switch, so a refusal made there ends the loop
    // through this test of m_outcome. A refusal made before the loop keeps the first token from
    // being read.
    while (!reader.atEnd() && m_outcome != Outcome::Unreadable) {
        if (deadline.hasExpired()) {
            refuse(QStringLiteral("reading took longer than %1 ms").arg(m_limits.timeLimit.count()));
            break;
        }
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // The result can be ignored, because a refusal has already set m_outcome.
            acceptDocumentType();
            break;
        case QXmlStreamReader::StartElement: {
            if (++elementCount > m_limits.maximumElements) {
                refuse(QStringLiteral("more than %1 elements").arg(m_limits.maximumElements));
                break;
            }
            if (++depth > m_limits.maximumDepth) {
                refuse(QStringLiteral("elements nested deeper than %1").arg(m_limits.maximumDepth));
                break;
            }
            KQSVGElement element;
            // Names and values are copied into strings, since the reader's views of them do not
            // last beyond its next step.
            element.name = reader.qualifiedName().toString();
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                element.attributes.insert(attribute.qualifiedName().toString(), attribute.value().toString());
            element.parent = current;
            // Links are indices, not pointers, because the list may move its elements as it grows.
            // For a rect in a g in the svg root the indices are 0, 1 and 2 from the root inwards,
            // and the parents -1, 0 and 1.
            const int index = int(m_elements.size());
            if (current >= 0)
                m_elements[current].children.append(index);
            m_elements.append(std::move(element));
            current = index;
            break;
        }
        // Text can arrive in several pieces, for instance around a CDATA section, so it is
        // appended. Other elements' text is dropped.
        case QXmlStreamReader::Characters:
            if (current >= 0 && m_elements[current].name == styleElement)
                m_elements[current].text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            if (current >= 0) {
                // The rules are added once the style element is closed and its text complete. As
                // drawing waits for the whole tree, they also reach elements that stand before the
                // sheet.
                if (m_elements[current].name == styleElement)
                    m_styleSheet.addRules(m_elements[current].text);
                current = m_elements[current].parent;
            }
            break;
        default:
            break;
        }
    }
    if (m_outcome != Outcome::Unreadable)
        walkDocument(deadline);

    // Layers and skipped counts need no clearing here: walkDocument fills them only after its last
    // chance to refuse.
    if (m_outcome == Outcome::Unreadable) {
        m_paths.clear();
        m_elements.clear();
        m_viewBox = QRectF();
        m_documentSize = QSizeF(0, 0);
        qWarning("parserError: %s", qPrintable(m_errorString));
        return false;
    }
    // Tested after the walk, so that broken XML still yields the paths of the elements read before
    // the error, although the result is false.
    if (reader.hasError()) {
        m_outcome = Outcome::MalformedDocument;
        m_errorString = QStringLiteral("%1 (line %2, column %3)")
                            .arg(reader.errorString())
                            .arg(reader.lineNumber())
                            .arg(reader.columnNumber());
        qWarning("parserError: %s", qPrintable(m_errorString));
        return false;
    }
    m_outcome = Outcome::Parsed;
    return true;
}

void KQSVGParser::walkDocument(const QDeadlineTimer &deadline)
{
    // Parents stand before their children in the list, so going backwards completes a child's
    // total before it is added to its parent: 2 goes into 1, then 1 into 0.
    for (qsizetype i = m_elements.size() - 1; i >= 0; --i) {
        if (m_elements[i].parent >= 0)
            m_elements[m_elements[i].parent].subtreeSize += m_elements[i].subtreeSize;
    }
    if (m_elements.isEmpty() || m_elements.front().name != svgElement)
        return;
    // A document with another root element is not refused; it just ends with no paths and a zero
    // size.
    const KQSVGAttributes &root = m_elements.front().attributes;
    m_viewBox = m_pathFactory.getViewboxFromAttributes(root);
    if (m_viewBox.width() < 0 || m_viewBox.height() < 0) {
        refuse(QStringLiteral("the view box has a negative size"));
        return;
    }
    const KQSVGViewport viewport = KQSVGViewport::ofElement(root);
    const double side = m_limits.maximumPageSide;
    if (m_viewBox.width() > side || m_viewBox.height() > side) {
        refuse(QStringLiteral("the view box is larger than %1 units").arg(side, 0, 'f', 0));
        return;
    }
    if (viewport.size.width() > side || viewport.size.height() > side) {
        refuse(QStringLiteral("the page is larger than %1 units").arg(side, 0, 'f', 0));
        return;
    }
    // Set once the size checks are passed. The walk's results are likewise taken over only when it
    // has not refused, so no partial drawing gets out.
    m_documentSize = viewport.size;
    KQSVGDocumentWalk walk(m_elements, m_styleSheet, m_pathFactory, m_limits, deadline);
    walk.walkRoot(0, viewport.viewTransform, viewport.viewBox.size());
    if (!walk.refusal().isEmpty()) {
        refuse(walk.refusal());
        return;
    }
    m_paths = walk.paths();
    m_skipped = walk.skipped();
    // The factory keeps this count, not the walk, so it must be filled in after the assignment
    // above, which replaces the whole struct.
    m_skipped.dashes = m_pathFactory.solidDashedStrokes();
    m_layers = walk.layers();
}

bool KQSVGParser::acceptDocumentType()
{
    // Runs when the reader reports the document type, before any element, so a refusal comes
    // before entities are used in content.
    QHash<QString, QString> values;
    for (const QXmlStreamEntityDeclaration &entity : m_xmlParser->entityDeclarations()) {
        if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty()
            || !entity.notationName().isEmpty()) {
            refuse(QStringLiteral("the document type declares the external entity \"%1\"")
                       .arg(entity.name().toString()));
            return false;
        }
        values.insert(entity.name().toString(), entity.value().toString());
    }
    if (values.isEmpty())
        return true;

    // The reader bounds each entity on its own but not how often one is used: a
    // few thousand characters referenced a million times would still be read.
    // Every reference starts with "&", so their count bounds the expansion.
    EntityExpansion expansion(values, qint64(m_limits.maximumEntityExpansion) + 1);
    // The longest entity stands in for every reference, which overestimates but needs no second
    // pass over the text. With an entity of 4096 characters, 4096 ampersands give exactly the
    // default 16,777,216 and pass; one more is refused. Ampersands inside the declarations count
    // too.
    qint64 longest = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        longest = std::max(longest, expansion.lengthOf(it.key()));
    if (longest > m_limits.maximumEntityExpansion) {
        refuse(QStringLiteral("an entity expands to more than %1 characters")
                   .arg(m_limits.maximumEntityExpansion));
        return false;
    }
    if (qint64(m_data.count('&')) * longest > m_limits.maximumExpandedCharacters) {
        refuse(QStringLiteral("entity references expand to more than %1 characters")
                   .arg(m_limits.maximumExpandedCharacters));
        return false;
    }
    return true;
}

// Records the refusal but stops nothing by itself: callers must return or leave their loop, and
// parseSVGDocument then clears what was read.
void KQSVGParser::refuse(const QString &reason)
{
    m_outcome = Outcome::Unreadable;
    m_errorString = reason;
}
