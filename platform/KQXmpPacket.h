#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// An XMP packet edited as XML, property by property, for packets that the
// XMP toolkit refuses as a whole (a property given twice, an unknown form):
// everything else in them is copied as it stands.
namespace KQXmpPacket {

// A property by its namespace URI and local name ("http://purl.org/dc/elements/1.1/", "creator").
using PropertyTest = std::function<bool(const QString &namespaceUri, const QString &name)>;

// A property written in: an array of values (Seq, Bag or Alt, an Alt's items
// in "x-default"), or one plain value when kind is empty.
struct Property
{
    QString namespaceUri;
    QString prefix; // for its namespace declaration
    QString name;
    QString kind; // "Seq", "Bag", "Alt" or empty
    QStringList values;
};

struct Edit
{
    PropertyTest isRemoved = {}; // none removed when empty
    QList<Property> added = {}; // after any of the same name was removed
};

// packet with the top-level properties edit removes left out (in element
// and attribute form alike) and its added ones written into the first
// description. nullopt when packet is not well-formed XML or has no
// description to write into.
std::optional<QByteArray> edited(const QByteArray &packet, const Edit &edit);

// Namespaces of the properties the program edits.
inline const QString DublinCore = QStringLiteral("http://purl.org/dc/elements/1.1/");
inline const QString Tiff = QStringLiteral("http://ns.adobe.com/tiff/1.0/");
inline const QString Exif = QStringLiteral("http://ns.adobe.com/exif/1.0/");
inline const QString ExifEx = QStringLiteral("http://cipa.jp/exif/1.0/");
inline const QString Note = QStringLiteral("http://ns.adobe.com/xmp/note/");

} // namespace KQXmpPacket
