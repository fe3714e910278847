/*
 * Reads a keyed archive by following UID references through its object table on demand. After load
 * has checked the outer structure, each decoder fetches a raw member of the innermost open object
 * with member and passes it to a matching "At" function, which resolves the reference. Objects are
 * opened through enter, which pushes a frame, runs a callback against it and pops it again, and
 * which also stops cycles, excessive depth and runaway work. Registered classes become new
 * KQCoding instances through their factories, while foundation objects become QVariants cached by
 * slot. Bad or missing data yields empty results and not an abort.
 */
#include "profiles/archive/KQKeyedUnarchiver.h"

#include "platform/KQPropertyList.h"
#include "profiles/archive/KQArchiveGeometry.h"
#include "profiles/archive/KQArchivedColor.h"
#include "profiles/archive/KQArchivedFont.h"
#include "profiles/archive/KQArchivedText.h"
#include "profiles/archive/KQAttributedText.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QtDebug>

#include <cmath>
#include <limits>

namespace {

const QMetaType uidType = QMetaType::fromType<KQPlistUID>();

bool isReference(const QVariant &value)
{
    return value.metaType() == uidType;
}

// What reading every member of an object may cost: its members and the
// elements of its reference arrays.
qint64 workOf(const QVariantMap &members)
{
    // An array object with "$class" and an "NS.objects" list of three references costs 1 + 2 + 3 =
    // 6.
    qint64 work = 1 + members.size();
    for (const QVariant &member : members) {
        // The cast below reads the variant's storage directly, which is valid only because the
        // type has just been checked.
        if (member.metaType().id() == QMetaType::QVariantList)
            work += static_cast<const QVariantList *>(member.constData())->size();
    }
    return work;
}

// Mutable variants match through their superclass, as NSMutableArray does when its chain also
// lists NSArray.
bool isCollection(const QStringList &classes)
{
    return classes.contains(QLatin1String("NSArray")) || classes.contains(QLatin1String("NSSet"))
        || classes.contains(QLatin1String("NSOrderedSet"));
}

// Truncates toward zero; NaN is 0 and values beyond the range saturate.
qint64 truncated(double value)
{
    if (std::isnan(value))
        return 0;
    // As a double this literal rounds up to 2^63, one more than the largest qint64. The comparison
    // therefore has to include equality, because converting 2^63 itself would be undefined
    // behaviour.
    constexpr double limit = 9223372036854775807.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

} // namespace

KQKeyedUnarchiver::KQKeyedUnarchiver(const QByteArray &data, const KQArchiveClassRegistry &classes)
    : m_classes(classes)
{
    QString error;
    const std::optional<QVariant> propertyList = KQPropertyList::read(data, &error);
    if (!propertyList) {
        m_error = QStringLiteral("the archive is unreadable: %1").arg(error);
        // No frame has been pushed at this point, so decoders called on a failed reader find an
        // empty stack and return empty values.
        return;
    }
    load(*propertyList);
}

KQKeyedUnarchiver::KQKeyedUnarchiver(const QVariant &propertyList, const KQArchiveClassRegistry &classes)
    : m_classes(classes)
{
    load(propertyList);
}

KQKeyedUnarchiver::~KQKeyedUnarchiver() = default;

// Checks the outer structure, then sets up the bottom frame and the limits. m_isValid is set last,
// so an early return leaves an error text and no frame.
void KQKeyedUnarchiver::load(const QVariant &propertyList)
{
    const auto fail = [this](const char *why) {
        m_error = QStringLiteral("the archive is unreadable: %1").arg(QLatin1String(why));
    };
    if (propertyList.metaType().id() != QMetaType::QVariantMap)
        return fail("it is not a keyed archive");
    const QVariantMap archive = propertyList.toMap();
    const QVariant objects = archive.value(QStringLiteral("$objects"));
    const QVariant top = archive.value(QStringLiteral("$top"));
    const QVariant version = archive.value(QStringLiteral("$version"));
    if (objects.metaType().id() != QMetaType::QVariantList || top.metaType().id() != QMetaType::QVariantMap)
        return fail("\"$objects\" or \"$top\" is missing");
    // The version has to be present as an integer, but its value is not compared with anything.
    if (version.metaType().id() != QMetaType::LongLong)
        return fail("\"$version\" is missing");
    m_objects = objects.toList();
    // The decoders treat index 0 as nil without looking at the slot, which holds only if "$null"
    // is really there.
    if (m_objects.isEmpty() || m_objects.first() != QVariant(QStringLiteral("$null")))
        return fail("\"$objects\" does not start with \"$null\"");
    const QString archiver = archive.value(QStringLiteral("$archiver")).toString();
    // A different archiver name is logged and reading goes on.
    if (archiver != QLatin1String("NSKeyedArchiver"))
        qWarning() << "KQKeyedUnarchiver: reading an archive written by" << archiver;

    // The frame for "$top" has slot 0 and no classes. It stays at the bottom of the stack, so
    // top-level decode calls work like those inside an object.
    m_stack.push_back({0, top.toMap(), {}, {}});
    m_active.assign(size_t(m_objects.size()), false);
    // A well-formed archive is read about once per reference; these bounds
    // leave plenty of room and stop shared-reference explosions.
    qint64 size = 0;
    for (const QVariant &object : std::as_const(m_objects))
        size += object.metaType().id() == QMetaType::QVariantMap ? workOf(object.toMap()) : 1;
    // With "$null", one string and one map of two plain members, size is 1 + 1 + 3 = 5. The work
    // limit is then 64 * 5 + 65536 = 65856 and the instance limit 4 * 3 + 64 = 76.
    m_workLimit = 64 * size + 65536;
    m_instanceLimit = 4 * qint64(m_objects.size()) + 64;
    m_isValid = true;
}

bool KQKeyedUnarchiver::isValid() const
{
    return m_isValid;
}

QString KQKeyedUnarchiver::errorString() const
{
    return m_error;
}

bool KQKeyedUnarchiver::containsValue(const QString &key) const
{
    // This tests presence, so a key that refers to nil counts as contained. The "root" fallback of
    // member() does not apply here.
    return !m_stack.empty() && (m_stack.back().entries.contains(key) || m_stack.back().members.contains(key));
}

QStringList KQKeyedUnarchiver::classes() const
{
    return m_stack.empty() ? QStringList() : m_stack.back().classes;
}

qint64 KQKeyedUnarchiver::decodeInt(const QString &key)
{
    return intAt(member(key));
}

qint32 KQKeyedUnarchiver::decodeInt32(const QString &key)
{
    // Keeps the low 32 bits and reads them as signed, without saturating: 4294967295 becomes -1
    // and 4294967296 becomes 0.
    return qint32(quint32(quint64(intAt(member(key))) & 0xFFFFFFFFu));
}

float KQKeyedUnarchiver::decodeFloat(const QString &key)
{
    return float(doubleAt(member(key)));
}

double KQKeyedUnarchiver::decodeDouble(const QString &key)
{
    return doubleAt(member(key));
}

bool KQKeyedUnarchiver::decodeBool(const QString &key)
{
    // Going through double keeps fractions, so 0.5 is true here although decodeInt would truncate
    // it to 0.
    return doubleAt(member(key)) != 0.0;
}

QByteArray KQKeyedUnarchiver::decodeBytes(const QString &key)
{
    return dataAt(member(key));
}

QString KQKeyedUnarchiver::decodeString(const QString &key)
{
    return stringAt(member(key));
}

QPointF KQKeyedUnarchiver::decodePoint(const QString &key)
{
    return KQArchiveGeometry::parsePoint(stringAt(member(key)));
}

QSizeF KQKeyedUnarchiver::decodeSize(const QString &key)
{
    return KQArchiveGeometry::parseSize(stringAt(member(key)));
}

QRectF KQKeyedUnarchiver::decodeRect(const QString &key)
{
    return KQArchiveGeometry::parseRect(stringAt(member(key)));
}

QColor KQKeyedUnarchiver::decodeColor(const QString &key)
{
    return colorAt(member(key));
}

std::optional<QFont> KQKeyedUnarchiver::decodeFont(const QString &key)
{
    return fontAt(member(key));
}

KQTextAttributes KQKeyedUnarchiver::decodeTextAttributes(const QString &key)
{
    return KQArchivedText::attributesAt(*this, member(key));
}

KQAttributedText KQKeyedUnarchiver::decodeAttributedText(const QString &key)
{
    return KQArchivedText::textAt(*this, member(key));
}

std::unique_ptr<KQCoding> KQKeyedUnarchiver::decodeObject(const QString &key)
{
    // Each call builds a new instance owned by the caller, even for a slot that was decoded
    // before. The result is null when the reference cannot be entered or no class in its chain has
    // a factory.
    return objectAt(member(key));
}

bool KQKeyedUnarchiver::decodeObject(
    const QString &key, const QString &className, const std::function<void(KQKeyedUnarchiver &)> &members)
{
    // The callback reads through this same unarchiver while the nested object is the current
    // frame. False means it was not run, for instance because the member is missing or has another
    // class.
    return enter(member(key), className, [&] { members(*this); });
}

KQArchivedItem KQKeyedUnarchiver::decodeItem(const QString &key)
{
    return itemAt(member(key));
}

std::vector<KQArchivedItem> KQKeyedUnarchiver::decodeList(const QString &key)
{
    std::vector<KQArchivedItem> items;
    const auto collect = [&] {
        // An element that cannot be decoded still adds an empty item, so positions match the
        // archive.
        for (const QVariant &element : listElements())
            items.push_back(itemAt(element));
    };
    enter(member(key), QString(), [&] {
        // The class test sits inside the callback because enter accepts one class name and a list
        // may be one of several kinds.
        if (isCollection(classes()))
            collect();
    });
    return items;
}

std::map<QString, KQArchivedItem> KQKeyedUnarchiver::decodeDictionary(const QString &key)
{
    std::map<QString, KQArchivedItem> entries;
    enter(member(key), QStringLiteral("NSDictionary"), [&] {
        // This has to be a copy. itemAt opens other objects, which can reallocate m_stack and
        // would leave a reference into the frame dangling.
        const QVariantMap found = m_stack.back().entries;
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            entries[it.key()] = itemAt(it.value());
    });
    return entries;
}

QVariant KQKeyedUnarchiver::decodeValue(const QString &key)
{
    return valueAt(member(key));
}

// Returns the raw member, usually a reference still to be resolved. In a dictionary the decoded
// entries are searched before the object's own members, so an entry wins over an archive field of
// the same name.
QVariant KQKeyedUnarchiver::member(const QString &key) const
{
    if (m_stack.empty())
        return {};
    const Frame &frame = m_stack.back();
    if (const auto entry = frame.entries.constFind(key); entry != frame.entries.cend())
        return *entry;
    const auto it = frame.members.constFind(key);
    if (it != frame.members.cend())
        return *it;
    // If "$top" has a single member under some other name, that member answers for "root". With
    // two or more there is no telling which is meant, and the result is invalid.
    if (m_stack.size() == 1 && key == QLatin1String("root") && frame.members.size() == 1)
        return frame.members.first();
    return {};
}

// Opens the referenced object as the current frame for the duration of body. It returns false
// without running body when the object cannot or may not be opened, and an empty className accepts
// objects of whatever class. The frame and the active flag are restored after body, so body has to
// return normally.
bool KQKeyedUnarchiver::enter(
    const QVariant &ref, const QString &className, const std::function<void()> &body)
{
    if (!isReference(ref))
        return false;
    const quint64 slot = ref.value<KQPlistUID>().index;
    // An active slot is an object still being read further up the stack. Refusing it breaks
    // cycles: a list that contains itself gets an empty element there.
    if (slot == 0 || slot >= quint64(m_objects.size()) || m_active[slot])
        return false;
    const QVariant &object = m_objects.at(qsizetype(slot));
    if (object.metaType().id() != QMetaType::QVariantMap)
        return false;
    // The stack size includes the "$top" frame.
    if (int(m_stack.size()) > maxDepth)
        return false;
    const QVariantMap members = object.toMap();
    // Entering an object costs what reading all of it may cost; objects
    // referenced over and over exhaust the budget instead of the machine.
    m_work += workOf(members);
    // The cost is charged before the class check, so attempts with the wrong class count too. The
    // total is not lowered again, so once over the limit later calls fail as well. isValid() stays
    // true in that case, and errorString() tells that the result is incomplete.
    if (m_work > m_workLimit) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("the archive references its objects too often; decoding stopped early");
        return false;
    }
    QStringList chain = classChain(members);
    if (!className.isEmpty() && !chain.contains(className))
        return false;
    m_active[slot] = true;
    // This is worked out before chain is moved into the frame on the next line.
    const bool isDictionary = chain.contains(QLatin1String("NSDictionary"));
    m_stack.push_back({slot, members, std::move(chain), {}});
    if (isDictionary) {
        // Reading the keys may itself enter string objects and grow m_stack, so the entries are
        // built first and the frame is fetched again afterwards.
        QVariantMap entries = dictionaryEntries(members);
        m_stack.back().entries = std::move(entries);
    }
    body();
    m_stack.pop_back();
    m_active[slot] = false;
    return true;
}

// Returns the class names, most derived first, as the archive lists them. Chains are cached by the
// slot of the class description, which many objects can share, and an unusable description is
// cached as an empty chain.
QStringList KQKeyedUnarchiver::classChain(const QVariantMap &object)
{
    const QVariant ref = object.value(QStringLiteral("$class"));
    if (!isReference(ref))
        return {};
    const quint64 slot = ref.value<KQPlistUID>().index;
    if (const auto it = m_classChains.constFind(slot); it != m_classChains.cend())
        return *it;
    QStringList chain;
    if (slot > 0 && slot < quint64(m_objects.size())) {
        const QVariantMap description = m_objects.at(qsizetype(slot)).toMap();
        const QVariant names = description.value(QStringLiteral("$classes"));
        if (names.metaType().id() == QMetaType::QVariantList) {
            for (const QVariant &name : names.toList()) {
                if (name.metaType().id() == QMetaType::QString)
                    chain.append(name.toString());
            }
        }
        const QVariant name = description.value(QStringLiteral("$classname"));
        // "$classname" is a fallback for a description whose "$classes" is absent or holds no
        // strings; the chain then has that one name.
        if (chain.isEmpty() && name.metaType().id() == QMetaType::QString)
            chain.append(name.toString());
    }
    m_classChains.insert(slot, chain);
    return chain;
}

// Looks up the chain without entering the object, so it costs no work budget and also answers for
// an object that is being read.
QStringList KQKeyedUnarchiver::classesAt(const QVariant &ref)
{
    if (!isReference(ref))
        return {};
    const quint64 slot = ref.value<KQPlistUID>().index;
    if (slot == 0 || slot >= quint64(m_objects.size())
        || m_objects.at(qsizetype(slot)).metaType().id() != QMetaType::QVariantMap)
        return {};
    return classChain(m_objects.at(qsizetype(slot)).toMap());
}

QVariantList KQKeyedUnarchiver::listElements() const
{
    const QVariantMap &members = m_stack.back().members;
    const QVariant objects = members.value(QStringLiteral("NS.objects"));
    if (objects.metaType().id() == QMetaType::QVariantList)
        return objects.toList();
    // Without an "NS.objects" list the elements are numbered members. Counting stops at the first
    // gap: with numbers 0, 1 and 3 present, two elements are returned.
    QVariantList elements;
    for (int i = 0;; ++i) {
        const auto it = members.constFind(QStringLiteral("NS.object.%1").arg(i));
        if (it == members.cend())
            break;
        elements.append(*it);
    }
    return elements;
}

// Resolves the keys but leaves the values as raw references, so a value is decoded only when asked
// for. Empty or unreadable keys are dropped, and of two equal keys the later one wins.
QVariantMap KQKeyedUnarchiver::dictionaryEntries(const QVariantMap &members)
{
    QVariantMap entries;
    const QVariant keys = members.value(QStringLiteral("NS.keys"));
    const QVariant objects = members.value(QStringLiteral("NS.objects"));
    if (keys.metaType().id() == QMetaType::QVariantList
        && objects.metaType().id() == QMetaType::QVariantList) {
        const QVariantList keyList = keys.toList();
        const QVariantList objectList = objects.toList();
        // The shorter list sets the count, so three keys with two objects give at most two
        // entries.
        for (qsizetype i = 0; i < std::min(keyList.size(), objectList.size()); ++i) {
            const QString name = stringAt(keyList.at(i));
            if (!name.isEmpty())
                entries.insert(name, objectList.at(i));
        }
        return entries;
    }
    for (int i = 0;; ++i) {
        const auto key = members.constFind(QStringLiteral("NS.key.%1").arg(i));
        const auto object = members.constFind(QStringLiteral("NS.object.%1").arg(i));
        if (key == members.cend() || object == members.cend())
            break;
        const QString name = stringAt(*key);
        if (!name.isEmpty())
            entries.insert(name, *object);
    }
    return entries;
}

// Follows one reference at most and returns what the slot holds, which may be a whole object map;
// callers check the type. Inline values come back unchanged, and nil or an index past the table
// gives an invalid QVariant.
QVariant KQKeyedUnarchiver::scalarAt(const QVariant &ref) const
{
    if (!isReference(ref))
        return ref;
    const quint64 slot = ref.value<KQPlistUID>().index;
    if (slot == 0 || slot >= quint64(m_objects.size()))
        return {};
    return m_objects.at(qsizetype(slot));
}

qint64 KQKeyedUnarchiver::intAt(const QVariant &ref) const
{
    const QVariant value = scalarAt(ref);
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value.toLongLong();
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Double:
    case QMetaType::Float:
        // Reals lose their fraction, so -2.7 gives -2.
        return truncated(value.toDouble());
    default:
        return 0;
    }
}

double KQKeyedUnarchiver::doubleAt(const QVariant &ref) const
{
    const QVariant value = scalarAt(ref);
    switch (value.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        // Integers beyond 2^53 may be rounded here, but a non-zero one cannot become 0, which
        // decodeBool relies on.
        return double(value.toLongLong());
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        return 0.0;
    }
}

QString KQKeyedUnarchiver::stringAt(const QVariant &ref)
{
    const QVariant value = scalarAt(ref);
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    QString text;
    // If ref was not a plain string it may be an NSString object, which holds its text as
    // "NS.string" or as UTF-8 in "NS.bytes". For other input enter refuses and the null string is
    // returned.
    enter(ref, QStringLiteral("NSString"), [&] {
        if (containsValue(QStringLiteral("NS.string")))
            text = stringAt(member(QStringLiteral("NS.string")));
        else
            text = QString::fromUtf8(dataAt(member(QStringLiteral("NS.bytes"))));
    });
    return text;
}

QByteArray KQKeyedUnarchiver::dataAt(const QVariant &ref)
{
    const QVariant value = scalarAt(ref);
    if (value.metaType().id() == QMetaType::QByteArray)
        return value.toByteArray();
    QByteArray bytes;
    // An NSData object wraps its bytes in "NS.data", which may be inline or another reference,
    // hence the recursive call. enter's active check keeps it from looping.
    enter(ref, QStringLiteral("NSData"), [&] { bytes = dataAt(member(QStringLiteral("NS.data"))); });
    return bytes;
}

QColor KQKeyedUnarchiver::colorAt(const QVariant &ref)
{
    QColor color;
    // The decoder reads its members from the current frame, so it has to run inside enter. Without
    // a matching object the colour stays invalid.
    enter(ref, QStringLiteral("NSColor"), [&] { color = KQArchivedColor::decode(*this); });
    return color;
}

std::optional<QFont> KQKeyedUnarchiver::fontAt(const QVariant &ref)
{
    std::optional<QFont> font;
    enter(ref, QStringLiteral("NSFont"), [&] { font = KQArchivedFont::decode(*this); });
    return font;
}

std::unique_ptr<KQCoding> KQKeyedUnarchiver::objectAt(const QVariant &ref)
{
    std::unique_ptr<KQCoding> object;
    enter(ref, QString(), [&] {
        // The most derived class with a factory wins. For the chain KQText, KQOverlay with only
        // KQOverlay registered, the object is built as a KQOverlay.
        for (const QString &name : m_stack.back().classes) {
            const KQArchiveClassRegistry::Factory factory = m_classes.factory(name);
            if (!factory)
                continue;
            // Objects are not shared on reading, so one slot referenced from many places is built
            // many times. This counter bounds the total.
            if (++m_instances > m_instanceLimit) {
                if (m_error.isEmpty())
                    m_error
                        = QStringLiteral("the archive shares its objects too often; decoding stopped early");
                return;
            }
            // The factory runs while the object's frame is current, so its decode calls read this
            // object's members.
            object = factory(*this);
            return;
        }
    });
    return object;
}

KQArchivedItem KQKeyedUnarchiver::itemAt(const QVariant &ref)
{
    KQArchivedItem item;
    for (const QString &name : classesAt(ref)) {
        if (m_classes.contains(name)) {
            // A registered class settles the form. If objectAt returns null, because of a cycle or
            // a limit, the item stays empty and is not retried as a value.
            item.object = objectAt(ref);
            return item;
        }
    }
    item.value = valueAt(ref);
    return item;
}

QVariant KQKeyedUnarchiver::valueAt(const QVariant &ref)
{
    if (!isReference(ref)) {
        switch (ref.metaType().id()) {
        // Inline lists and maps are archive structure, such as the reference list of an array, and
        // are not passed on as values.
        case QMetaType::QVariantList:
        case QMetaType::QVariantMap:
            return {};
        default:
            return ref;
        }
    }
    const quint64 slot = ref.value<KQPlistUID>().index;
    if (slot == 0 || slot >= quint64(m_objects.size()))
        return {};
    const QVariant &stored = m_objects.at(qsizetype(slot));
    switch (stored.metaType().id()) {
    case QMetaType::QVariantMap:
        break;
    case QMetaType::QVariantList:
        return {};
    default:
        return stored;
    }
    // A cached value skips enter and so costs no work, which keeps values referenced from many
    // places cheap.
    if (const auto it = m_values.constFind(slot); it != m_values.cend())
        return *it;
    QVariant value;
    // The value is stored only if the object could be entered. A refusal, such as a reference back
    // to an object still being read, must not be cached as that object's value.
    if (enter(ref, QString(), [&] { value = currentValue(); }))
        m_values.insert(slot, value);
    return value;
}

// The current object as a foundation value: the first class of its chain this
// reader knows decides the form.
QVariant KQKeyedUnarchiver::currentValue()
{
    // The chain is copied because decoding nested values pushes frames and can move the one it
    // came from.
    const QStringList chain = m_stack.back().classes;
    for (const QString &name : chain) {
        // Program classes are left to objectAt. Inside a list decoded as a value, such an object
        // leaves an invalid element in its place.
        if (m_classes.contains(name))
            return {};
        if (name == QLatin1String("NSString")) {
            if (containsValue(QStringLiteral("NS.string")))
                return stringAt(member(QStringLiteral("NS.string")));
            return QString::fromUtf8(dataAt(member(QStringLiteral("NS.bytes"))));
        }
        if (name == QLatin1String("NSData"))
            return dataAt(member(QStringLiteral("NS.data")));
        if (isCollection({name})) {
            QVariantList list;
            for (const QVariant &element : listElements())
                list.append(valueAt(element));
            return list;
        }
        if (name == QLatin1String("NSDictionary")) {
            QVariantMap map;
            // Copied for the same reason as chain: valueAt may push frames during the loop.
            const QVariantMap entries = m_stack.back().entries;
            for (auto it = entries.cbegin(); it != entries.cend(); ++it)
                map.insert(it.key(), valueAt(it.value()));
            return map;
        }
        if (name == QLatin1String("NSDate")) {
            const double seconds = doubleAt(member(QStringLiteral("NS.time")));
            // For example, 1.5 seconds is added as 1500 ms. truncated() keeps NaN and huge values
            // from an undefined conversion.
            return KQPropertyList::referenceDate().addMSecs(truncated(seconds * 1000.0));
        }
        if (name == QLatin1String("NSColor"))
            return QVariant::fromValue(KQArchivedColor::decode(*this));
        if (name == QLatin1String("NSFont"))
            return QVariant::fromValue(KQArchivedFont::decode(*this));
        if (name == QLatin1String("NSAttributedString"))
            return QVariant::fromValue(KQArchivedText::currentText(*this));
        if (name == QLatin1String("NSValue")) {
            // "NS.special" tells which member holds the geometry text. The decode calls read it
            // from this same frame, and other kinds give an invalid value.
            switch (intAt(member(QStringLiteral("NS.special")))) {
            case 1:
                return decodePoint(QStringLiteral("NS.pointval"));
            case 2:
                return decodeSize(QStringLiteral("NS.sizeval"));
            case 3:
                return decodeRect(QStringLiteral("NS.rectval"));
            default:
                return {};
            }
        }
    }
    // No class in the chain is known. valueAt still caches this invalid result, so the object is
    // not examined again.
    return {};
}
