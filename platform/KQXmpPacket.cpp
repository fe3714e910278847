/*
 * Copies a packet from an XML stream reader to a stream writer token by token, so content outside
 * the edit keeps its order. The path of open elements decides what counts as a top-level property
 * of a description; such a property is dropped when the edit removes it, together with everything
 * nested in it. The added properties are written once, just before the first top-level description
 * closes. A result comes back only after the whole packet was read without error and the additions
 * found their place.
 */
#include "platform/KQXmpPacket.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString Rdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
const QString RdfDescription = Rdf + QStringLiteral("Description");
const QString RdfRoot = Rdf + QStringLiteral("RDF");

// An empty prefix stands for the default namespace, so the name is then written bare, without a
// colon.
QString qualified(const QString &prefix, const QString &name)
{
    return prefix.isEmpty() ? name : prefix + u':' + name;
}

// The start element the reader is at, as it stands: its own prefixes and
// namespace declarations, and the attributes isKept keeps.
void copyStartElement(const QXmlStreamReader &reader, QXmlStreamWriter &writer,
    const std::function<bool(const QXmlStreamAttribute &)> &isKept)
{
    writer.writeStartElement(reader.qualifiedName().toString());
    // The reader reports namespace declarations apart from the attributes, and the writer is
    // handed ready-made qualified names here. The declarations therefore have to be written out by
    // hand, or the copied prefixes would be unbound.
    for (const QXmlStreamNamespaceDeclaration &declaration : reader.namespaceDeclarations()) {
        const QString prefix = declaration.prefix().toString();
        writer.writeAttribute(prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix,
            declaration.namespaceUri().toString());
    }
    for (const QXmlStreamAttribute &attribute : reader.attributes()) {
        if (isKept(attribute))
            writer.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    }
}

// Writes the property with its own namespace declaration, so it doesn't depend on what the packet
// declares. A "Seq" named creator with prefix dc and values A and B becomes dc:creator holding
// rdf:Seq holding two rdf:li, given that rdfPrefix is "rdf".
void writeProperty(QXmlStreamWriter &writer, const QString &rdfPrefix, const KQXmpPacket::Property &property)
{
    writer.writeStartElement(qualified(property.prefix, property.name));
    writer.writeAttribute(qualified(QStringLiteral("xmlns"), property.prefix), property.namespaceUri);
    if (property.kind.isEmpty()) {
        // Yields an empty element when values is empty; values after the first are not used for a
        // plain property.
        writer.writeCharacters(property.values.value(0));
        writer.writeEndElement();
        return;
    }
    writer.writeStartElement(qualified(rdfPrefix, property.kind));
    for (const QString &value : property.values) {
        writer.writeStartElement(qualified(rdfPrefix, QStringLiteral("li")));
        if (property.kind == u"Alt")
            writer.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("x-default"));
        writer.writeCharacters(value);
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();
}

} // namespace

std::optional<QByteArray> KQXmpPacket::edited(const QByteArray &packet, const Edit &edit)
{
    // An added property counts as removed too, so its old value is dropped from every top-level
    // description and the new one doesn't end up beside it.
    auto isRemoved = [&](const QString &namespaceUri, const QString &name) {
        if (edit.isRemoved && edit.isRemoved(namespaceUri, name))
            return true;
        for (const Property &property : edit.added) {
            if (property.namespaceUri == namespaceUri && property.name == name)
                return true;
        }
        return false;
    };
    QXmlStreamReader reader(packet);
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(false);
    QList<QString> path; // the namespace URI + name of each open element
    // For a removed creator holding a Seq with one li, this goes 1, 2, 3 and back to 0 at the
    // creator's own end tag. The skipped elements never enter path.
    int skippedDepth = 0; // inside a removed property: the elements open in it
    bool isAddedYet = edit.added.isEmpty();
    // Looks at the end of path only, so wrappers around the RDF root don't matter, while a
    // Description nested inside a property fails the test because its parent is not the RDF root.
    auto isTopDescription = [&] {
        return path.size() >= 2 && path.last() == RdfDescription && path.at(path.size() - 2) == RdfRoot;
    };
    QList<QString> rdfPrefixes;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            if (!reader.documentVersion().isEmpty())
                writer.writeStartDocument(reader.documentVersion().toString());
            break;
        case QXmlStreamReader::StartElement: {
            if (skippedDepth > 0) {
                ++skippedDepth;
                break;
            }
            const QString namespaceUri = reader.namespaceUri().toString();
            const QString name = reader.name().toString();
            // Tested before the element joins path, so the question is whether its parent is a
            // top-level description. The same call after the push below asks about the element
            // itself.
            if (isTopDescription() && isRemoved(namespaceUri, name)) {
                skippedDepth = 1;
                break;
            }
            path << namespaceUri + name;
            if (isTopDescription()) {
                rdfPrefixes << reader.prefix().toString();
                copyStartElement(reader, writer, [&](const QXmlStreamAttribute &attribute) {
                    // Attributes of the RDF namespace, such as rdf:about, belong to the
                    // description's syntax and are no properties, so they stay whatever the edit
                    // says.
                    return attribute.namespaceUri() == Rdf
                        || !isRemoved(attribute.namespaceUri().toString(), attribute.name().toString());
                });
            } else {
                copyStartElement(reader, writer, [](const QXmlStreamAttribute &) { return true; });
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (skippedDepth > 0) {
                --skippedDepth;
                break;
            }
            // An empty description still gives a start and an end token, so one with attributes
            // only can take the additions too. The last prefix recorded is that of the description
            // now closing.
            if (isTopDescription() && !isAddedYet) {
                for (const Property &property : edit.added)
                    writeProperty(writer, rdfPrefixes.last(), property);
                isAddedYet = true;
            }
            path.removeLast();
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (skippedDepth > 0)
                break;
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else
                writer.writeCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::Comment:
            if (skippedDepth == 0)
                writer.writeComment(reader.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (skippedDepth == 0)
                writer.writeProcessingInstruction(reader.processingInstructionTarget().toString(),
                    reader.processingInstructionData().toString());
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return std::nullopt; // not in an XMP packet; nothing to be guessed at
        default:
            break;
        }
    }
    // With nothing to add, isAddedYet starts out true, so a packet without a description passes;
    // with additions, it fails here.
    if (reader.hasError() || !isAddedYet)
        return std::nullopt;
    return out;
}
