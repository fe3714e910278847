/*
 * Turns values and object graphs into a keyed archive, held in memory as a flat table of slots
 * plus a stack of member maps. The setters end in setMember, which writes into the map on top of
 * the stack; values that need a slot pass through referenceTo first and come back as a UID. A
 * nested object pushes a map, writes its members through the same archiver and pops it, so setters
 * act on whichever object is innermost. The first failure is remembered while encoding carries on
 * with nil, and propertyList reports it at the end.
 */
#include "profiles/archive/KQKeyedArchiver.h"

#include "platform/KQFailure.h"
#include "profiles/archive/KQArchiveGeometry.h"
#include "profiles/archive/KQArchivedColor.h"
#include "profiles/archive/KQArchivedFont.h"
#include "profiles/archive/KQArchivedText.h"
#include "profiles/archive/KQAttributedText.h"

#include <QColor>
#include <QDateTime>
#include <QFont>

namespace {

QVariant nilReference()
{
    return QVariant::fromValue(KQPlistUID {0});
}

QVariant reference(quint64 slot)
{
    return QVariant::fromValue(KQPlistUID {slot});
}

} // namespace

// Slot 0 holds "$null" from the start, so index 0 can stand for nil and real objects begin at 1.
// The stack starts with one map, the future "$top", which gives setters a target before an object
// is opened.
KQKeyedArchiver::KQKeyedArchiver()
    : m_objects {QStringLiteral("$null")}
    , m_stack(1)
{ }

KQKeyedArchiver::~KQKeyedArchiver() = default;

void KQKeyedArchiver::encodeInt(const QString &key, qint64 value)
{
    setMember(key, QVariant(value));
}

void KQKeyedArchiver::encodeFloat(const QString &key, double value)
{
    // The cast sets the type held by the QVariant as well as the precision: 0.1 is kept as a
    // float, not as the double passed in.
    setMember(key, QVariant(float(value)));
}

void KQKeyedArchiver::encodeDouble(const QString &key, double value)
{
    setMember(key, QVariant(value));
}

void KQKeyedArchiver::encodeBool(const QString &key, bool value)
{
    setMember(key, QVariant(value));
}

void KQKeyedArchiver::encodeBytes(const QString &key, const QByteArray &bytes)
{
    setMember(key, QVariant(bytes));
}

void KQKeyedArchiver::encodeString(const QString &key, const QString &value)
{
    // A QVariant around a null QString is still valid, so referenceTo would store it as an empty
    // string. This test is what makes it nil.
    setMember(key, value.isNull() ? nilReference() : referenceTo(value));
}

void KQKeyedArchiver::encodePoint(const QString &key, const QPointF &point)
{
    // The text goes through the shared string table, so points, sizes and rectangles that format
    // to the same text use one slot.
    setMember(key, referenceTo(KQArchiveGeometry::formatPoint(point)));
}

void KQKeyedArchiver::encodeSize(const QString &key, const QSizeF &size)
{
    setMember(key, referenceTo(KQArchiveGeometry::formatSize(size)));
}

void KQKeyedArchiver::encodeRect(const QString &key, const QRectF &rect)
{
    setMember(key, referenceTo(KQArchiveGeometry::formatRect(rect)));
}

void KQKeyedArchiver::encodeObject(const QString &key, const KQCoding *object)
{
    // The argument is evaluated before setMember runs. By then the nested object's map has been
    // pushed and popped, so key lands in the object that owns the reference.
    setMember(key, referenceToObject(object));
}

void KQKeyedArchiver::encodeObject(
    const QString &key, const QStringList &classes, const std::function<void(KQKeyedArchiver &)> &members)
{
    setMember(key, referenceToNewObject(classes, members));
}

void KQKeyedArchiver::encodeColor(const QString &key, const QColor &color)
{
    setMember(key, referenceTo(QVariant::fromValue(color)));
}

void KQKeyedArchiver::encodeFont(const QString &key, const QFont &font)
{
    setMember(key, referenceTo(QVariant::fromValue(font)));
}

void KQKeyedArchiver::encodeTextAttributes(const QString &key, const KQTextAttributes &attributes)
{
    setMember(key, KQArchivedText::referenceToAttributes(*this, attributes));
}

void KQKeyedArchiver::encodeAttributedText(
    const QString &key, const KQAttributedText &text, const KQCoding *delegate)
{
    setMember(key, KQArchivedText::referenceToText(*this, text, delegate));
}

void KQKeyedArchiver::encodeMenuPlaceholder(const QString &key)
{
    // The menu parameter is this same archiver with the new object's map on top, so both members
    // go into the menu and not into the object that holds key.
    encodeObject(key, {QStringLiteral("NSMenu")}, [](KQKeyedArchiver &menu) {
        menu.encodeString(QStringLiteral("NSTitle"), QStringLiteral(""));
        menu.encodeList(QStringLiteral("NSMenuItems"), {});
    });
}

void KQKeyedArchiver::encodeValue(const QString &key, const QVariant &value)
{
    setMember(key, referenceTo(value));
}

// referenceTo compares the exact pointer type. The parameter converts a derived pointer to const
// KQCoding *, which it recognises; a derived pointer wrapped directly would end in the unsupported
// type error.
QVariant KQKeyedArchiver::objectValue(const KQCoding *object)
{
    return QVariant::fromValue(object);
}

std::optional<QVariant> KQKeyedArchiver::propertyList(QString *error) const
{
    QString problem = m_error;
    // A size other than 1 means the call came from inside encodeWithCoder or a members callback,
    // while slots reserved for open objects are still placeholders.
    if (problem.isEmpty() && m_stack.size() != 1)
        problem = QStringLiteral("the archive was asked for while an object was being encoded");
    if (!problem.isEmpty()) {
        return KQFail(error, problem, std::nullopt);
    }
    return QVariantMap {
        {QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
        {QStringLiteral("$version"), qint64(100000)},
        {QStringLiteral("$top"), m_stack.front()},
        {QStringLiteral("$objects"), m_objects},
    };
}

std::optional<QByteArray> KQKeyedArchiver::encodedData(QString *error) const
{
    const std::optional<QVariant> archive = propertyList(error);
    if (!archive)
        return std::nullopt;
    return KQPropertyList::writeBinary(*archive, error);
}

void KQKeyedArchiver::setMember(const QString &key, const QVariant &value)
{
    // A second value under the same key replaces the first.
    m_stack.back().insert(key, value);
}

QVariant KQKeyedArchiver::referenceTo(const QVariant &value)
{
    const QMetaType type = value.metaType();
    if (!value.isValid())
        return nilReference();
    if (type == QMetaType::fromType<const KQCoding *>())
        return referenceToObject(value.value<const KQCoding *>());
    if (type == QMetaType::fromType<QColor>()) {
        const QColor color = value.value<QColor>();
        if (!color.isValid())
            return nilReference();
        return referenceToNewObject({QStringLiteral("NSColor")},
            [&](KQKeyedArchiver &coder) { KQArchivedColor::encode(coder, color); });
    }
    if (type == QMetaType::fromType<QFont>()) {
        const QFont font = value.value<QFont>();
        return referenceToNewObject(
            {QStringLiteral("NSFont")}, [&](KQKeyedArchiver &coder) { KQArchivedFont::encode(coder, font); });
    }
    if (type == QMetaType::fromType<KQTextAttributes>())
        return KQArchivedText::referenceToAttributes(*this, value.value<KQTextAttributes>());
    if (type == QMetaType::fromType<KQAttributedText>())
        return KQArchivedText::referenceToText(*this, value.value<KQAttributedText>(), nullptr);

    switch (type.id()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        // Lookup is by content, so the text "a" used as a dictionary key and again as a value has
        // one slot.
        if (const auto it = m_stringSlots.constFind(text); it != m_stringSlots.cend())
            return reference(*it);
        const quint64 slot = reserveSlot();
        m_objects[qsizetype(slot)] = text;
        m_stringSlots.insert(text, slot);
        return reference(slot);
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::QByteArray: {
        // Numbers, bools and bytes get a fresh slot each time, even when equal, and the QVariant
        // keeps its own type.
        const quint64 slot = reserveSlot();
        m_objects[qsizetype(slot)] = value;
        return reference(slot);
    }
    case QMetaType::QDateTime: {
        // Dates are seconds from the reference date, with milliseconds as the fraction: 1500 ms
        // after it gives 1.5, and earlier dates are negative.
        const double seconds = double(KQPropertyList::referenceDate().msecsTo(value.toDateTime())) / 1000.0;
        return referenceToNewObject({QStringLiteral("NSDate")},
            [&](KQKeyedArchiver &coder) { coder.encodeDouble(QStringLiteral("NS.time"), seconds); });
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList items = value.toList();
        return referenceToNewObject(
            {QStringLiteral("NSMutableArray"), QStringLiteral("NSArray")}, [&](KQKeyedArchiver &coder) {
                // The array's own slot was reserved before its elements. In a new archiver the
                // list a, b, a takes slot 1 for the array, 2 and 3 for the strings and 4 for the
                // class, and references becomes 2, 3, 2.
                QVariantList references;
                for (const QVariant &item : items)
                    references.append(coder.referenceTo(item));
                coder.setMember(QStringLiteral("NS.objects"), references);
            });
    }
    case QMetaType::QVariantMap: {
        const QVariantMap entries = value.toMap();
        return referenceToNewObject({QStringLiteral("NSDictionary")}, [&](KQKeyedArchiver &coder) {
            QVariantList keys, objects;
            // Keys and objects must stay parallel, since a reader pairs them by position.
            // QVariantMap iterates in key order, so the output order does not depend on insertion.
            for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
                keys.append(coder.referenceTo(it.key()));
                objects.append(coder.referenceTo(it.value()));
            }
            coder.setMember(QStringLiteral("NS.keys"), keys);
            coder.setMember(QStringLiteral("NS.objects"), objects);
        });
    }
    default:
        // Only the first problem is kept. Returning nil lets the rest of the graph finish, and
        // propertyList then refuses the archive.
        if (m_error.isEmpty())
            m_error = QStringLiteral("a value of type %1 cannot be archived")
                          .arg(QString::fromLatin1(type.name() ? type.name() : "(unknown)"));
        return nilReference();
    }
}

QVariant KQKeyedArchiver::referenceToObject(const KQCoding *object)
{
    if (!object)
        return nilReference();
    // Identity is the address, so an encoded object has to stay alive until encoding is done;
    // another object created at the same address would be taken for it.
    if (const auto it = m_objectSlots.constFind(object); it != m_objectSlots.cend())
        return reference(*it);
    const quint64 slot = reserveSlot();
    // The slot is registered before the members are encoded. An object that refers back to this
    // one then finds the slot, where otherwise the two would encode each other without end.
    m_objectSlots.insert(object, slot);
    m_stack.emplace_back();
    object->encodeWithCoder(*this);
    QVariantMap members = std::move(m_stack.back());
    m_stack.pop_back();
    // The class is added after the members, so it replaces a member that was encoded under
    // "$class".
    members.insert(QStringLiteral("$class"), classReference(object->archiveClasses()));
    m_objects[qsizetype(slot)] = members;
    return reference(slot);
}

QVariant KQKeyedArchiver::referenceToNewObject(
    const QStringList &classes, const std::function<void(KQKeyedArchiver &)> &members)
{
    // The slot is kept as an index because encoding the members appends to m_objects and can move
    // its storage. Nothing is registered for reuse, so two calls with equal content make two
    // objects.
    const quint64 slot = reserveSlot();
    m_stack.emplace_back();
    members(*this);
    QVariantMap object = std::move(m_stack.back());
    m_stack.pop_back();
    object.insert(QStringLiteral("$class"), classReference(classes));
    m_objects[qsizetype(slot)] = object;
    return reference(slot);
}

quint64 KQKeyedArchiver::reserveSlot()
{
    // The invalid QVariant is a placeholder that the caller must overwrite once the object's
    // content is known.
    m_objects.append(QVariant());
    return quint64(m_objects.size() - 1);
}

QVariant KQKeyedArchiver::classReference(QStringList classes)
{
    if (classes.isEmpty()) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("an object without a class name cannot be archived");
        return nilReference();
    }
    if (classes.last() != QLatin1String("NSObject"))
        classes.append(QStringLiteral("NSObject"));
    const QString &name = classes.first();
    // Descriptions are found by the first name alone. The chain recorded first serves later
    // objects of that name, so a class has to report the same superclasses each time.
    if (const auto it = m_classSlots.constFind(name); it != m_classSlots.cend())
        return reference(*it);
    const quint64 slot = reserveSlot();
    m_objects[qsizetype(slot)] = QVariantMap {
        {QStringLiteral("$classname"), name},
        {QStringLiteral("$classes"), classes},
    };
    m_classSlots.insert(name, slot);
    return reference(slot);
}
