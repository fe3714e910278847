#pragma once

#include "platform/KQPropertyList.h"
#include "profiles/archive/KQCoding.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class QColor;
class QFont;
class QPointF;
class QRectF;
class QSizeF;
struct KQAttributedText;
struct KQTextAttributes;

// Writes a keyed archive: the "$archiver"/"$version"/"$top"/"$objects"
// property list that profile files hold.
//
// Setters write into the object being encoded; before any object, into
// "$top" (a profile encodes its root dictionary as "root"). Inline forms
// (integers, reals, bools, bytes) go into the object itself; everything else
// is stored in its own "$objects" slot and referenced by UID. An object given
// by pointer is stored once however often it is referenced, also while it is
// still being encoded (back-references); strings are shared by value.
// Not thread-safe; one archiver per archive.
class KQKeyedArchiver
{
public:
    KQKeyedArchiver();
    ~KQKeyedArchiver();
    KQKeyedArchiver(const KQKeyedArchiver &) = delete;
    KQKeyedArchiver &operator=(const KQKeyedArchiver &) = delete;

    // Inline values.
    void encodeInt(const QString &key, qint64 value);
    void encodeFloat(const QString &key, double value); // narrowed to single precision: a 4-byte real
    void encodeDouble(const QString &key, double value);
    void encodeBool(const QString &key, bool value);
    void encodeBytes(const QString &key, const QByteArray &bytes);

    // A string object; a null QString is nil.
    void encodeString(const QString &key, const QString &value);

    // Geometry, as string objects in the textual forms of KQArchiveGeometry.
    void encodePoint(const QString &key, const QPointF &point);
    void encodeSize(const QString &key, const QSizeF &size);
    void encodeRect(const QString &key, const QRectF &rect);

    // The object, encoded by its encodeWithCoder on first use; null is nil.
    void encodeObject(const QString &key, const KQCoding *object);

    // A new object of class classes[0] (superclasses follow, "NSObject" is
    // appended) whose members are written by members(coder). Never shared.
    void encodeObject(const QString &key, const QStringList &classes,
        const std::function<void(KQKeyedArchiver &coder)> &members);

    // Foundation forms. An invalid colour is nil.
    void encodeColor(const QString &key, const QColor &color);
    void encodeFont(const QString &key, const QFont &font);
    // An attribute dictionary ("NSFont", "NSColor", ...) as text attributes and "fontDic" use.
    void encodeTextAttributes(const QString &key, const KQTextAttributes &attributes);
    // A text storage; delegate (usually already being encoded) becomes its "NSDelegate".
    void encodeAttributedText(
        const QString &key, const KQAttributedText &text, const KQCoding *delegate = nullptr);
    // The placeholder menu written for a token's menu: no title, no items.
    void encodeMenuPlaceholder(const QString &key);

    // Any value below as an object: invalid QVariant (nil), QString, numbers
    // and bools (number objects), QByteArray, QDateTime, QColor, QFont,
    // KQTextAttributes, KQAttributedText, objectValue(), and QVariantList
    // (a mutable array) or QVariantMap (a dictionary) of these. Another type
    // fails the archive (encodedData() says which).
    void encodeValue(const QString &key, const QVariant &value);
    void encodeList(const QString &key, const QVariantList &items) { encodeValue(key, items); }
    void encodeDictionary(const QString &key, const QVariantMap &entries) { encodeValue(key, entries); }

    // An ordered list of objects from a range of pointers or smart pointers.
    template<class Range> void encodeObjectList(const QString &key, const Range &objects)
    {
        QVariantList items;
        for (const auto &object : objects) {
            if constexpr (requires { object.get(); })
                items.append(objectValue(object.get()));
            else
                items.append(objectValue(object));
        }
        encodeValue(key, items);
    }

    // Wraps an object for encodeValue and lists.
    static QVariant objectValue(const KQCoding *object);

    // The archive as a property list, or in the binary form. nullopt with the
    // reason when an unsupported value was given or members were encoded at
    // an unexpected time.
    std::optional<QVariant> propertyList(QString *error = nullptr) const;
    std::optional<QByteArray> encodedData(QString *error = nullptr) const;

private:
    friend class KQArchivedText;

    void setMember(const QString &key, const QVariant &value);
    // Stores value in its slot when it needs one and returns its reference.
    QVariant referenceTo(const QVariant &value);
    QVariant referenceToObject(const KQCoding *object);
    QVariant referenceToNewObject(
        const QStringList &classes, const std::function<void(KQKeyedArchiver &)> &members);
    quint64 reserveSlot();
    QVariant classReference(QStringList classes);

    QVariantList m_objects;
    std::vector<QVariantMap> m_stack; // members of the objects being encoded; [0] is "$top"
    QHash<const KQCoding *, quint64> m_objectSlots;
    QHash<QString, quint64> m_stringSlots;
    QHash<QString, quint64> m_classSlots;
    QString m_error;
};
