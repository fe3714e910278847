#include "svg/KQSVGParser.h"

#include "platform/KQFileSystem.h"
#include "svg/KQSVGAttributes.h"
#include "svg/KQSVGTagScan.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

const QString svgElement = QStringLiteral("svg");
const QString stopElement = QStringLiteral("stop");
const QString groupElement = QStringLiteral("g");

// Expanded lengths of a document type's internal entities, each counted at most
// to a cap so that nested entities cannot overflow the count.
class EntityExpansion
{
public:
    EntityExpansion(const QHash<QString, QString> &values, qint64 cap)
        : m_values(values)
        , m_cap(cap)
    { }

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
        for (qsizetype i = 0; i < value.size() && length < m_cap; ++i) {
            const qsizetype end = value[i] == u'&' ? value.indexOf(u';', i + 1) : -1;
            if (end < 0) {
                ++length;
                continue;
            }
            const QString reference = value.sliced(i + 1, end - i - 1);
            length += m_values.contains(reference) ? lengthOf(reference, depth + 1) : 1;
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

    std::unique_ptr<KQSVGParser> parser(new KQSVGParser(failure.isEmpty() ? data : QByteArray(), limits));
    if (!failure.isEmpty()) {
        parser->m_xmlParser.reset();
        parser->m_outcome = Outcome::Unreadable;
        parser->m_errorString = failure;
    }
    return parser;
}

std::unique_ptr<KQSVGParser> KQSVGParser::initWithSVGData(const QByteArray &data, const KQSVGLimits &limits)
{
    std::unique_ptr<KQSVGParser> parser(new KQSVGParser(data, limits));
    if (data.size() > limits.maximumBytes) {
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
    m_xmlParser->setNamespaceProcessing(false);
    m_xmlParser->setEntityExpansionLimit(limits.maximumEntityExpansion);
}

KQSVGParser::~KQSVGParser() = default;

bool KQSVGParser::parseSVGDocument()
{
    if (m_outcome != Outcome::NotParsed || !m_xmlParser) {
        if (m_outcome == Outcome::Unreadable)
            qWarning("parserError: %s", qPrintable(m_errorString));
        return m_outcome == Outcome::Parsed;
    }

    QXmlStreamReader &reader = *m_xmlParser;
    const QDeadlineTimer deadline(m_limits.timeLimit);
    // The reader's cost for one element grows with the square of its
    // attributes, all inside one step that no deadline can interrupt.
    if (KQSVGTagScan::hasTagWithMoreAttributesThan(m_data, m_limits.maximumAttributesPerElement))
        refuse(QStringLiteral("an element has more than %1 attributes").arg(m_limits.maximumAttributesPerElement));
    int elementCount = 0;
    int depth = 0;
    while (!reader.atEnd() && m_outcome != Outcome::Unreadable) {
        if (deadline.hasExpired()) {
            refuse(QStringLiteral("reading took longer than %1 ms").arg(m_limits.timeLimit.count()));
            break;
        }
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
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
            KQSVGAttributes attributes;
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                attributes.insert(attribute.qualifiedName().toString(), attribute.value().toString());
            didStartElement(reader.qualifiedName().toString(), attributes);
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            didEndElement(reader.qualifiedName().toString());
            break;
        default:
            break;
        }
    }

    if (m_outcome == Outcome::Unreadable) {
        m_paths.clear();
        m_viewBox = QRectF();
        qWarning("parserError: %s", qPrintable(m_errorString));
        return false;
    }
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

void KQSVGParser::didStartElement(const QString &name, const KQSVGAttributes &attributes)
{
    if (name == svgElement) {
        m_viewBox = m_pathFactory.getViewboxFromAttributes(attributes);
        if (m_viewBox.width() < 0 || m_viewBox.height() < 0)
            refuse(QStringLiteral("the view box has a negative size"));
        else if (m_viewBox.width() > m_limits.maximumPageSide
            || m_viewBox.height() > m_limits.maximumPageSide)
            refuse(QStringLiteral("the view box is larger than %1 units").arg(m_limits.maximumPageSide, 0, 'f', 0));
        return;
    }
    if (name == stopElement) {
        m_pathFactory.addGradientStopWithAttributes(attributes);
        return;
    }
    if (name == groupElement)
        m_pathFactory.addGroupOpacityValueWithAttributes(attributes);
    if (std::optional<KQStyledBezierPath> path = m_pathFactory.styledPathFromElementName(name, attributes))
        m_paths.append(std::move(*path));
    else if (m_pathFactory.isOverLimit())
        refuse(m_pathFactory.limitReason());
}

void KQSVGParser::didEndElement(const QString &name)
{
    if (name == groupElement)
        m_pathFactory.removeGroupOpacityValue();
}

bool KQSVGParser::acceptDocumentType()
{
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

void KQSVGParser::refuse(const QString &reason)
{
    m_outcome = Outcome::Unreadable;
    m_errorString = reason;
}
