#pragma once

#include "profiles/archive/KQArchiveClassRegistry.h"
#include "profiles/archive/KQCoding.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QColor;
class QFont;
class QPointF;
class QRectF;
class QSizeF;
struct KQAttributedText;
struct KQTextAttributes;

// A decoded archive entry: an object of a registered class, or a foundation
// value (see KQKeyedUnarchiver::decodeValue). Both empty for nil.
struct KQArchivedItem
{
    std::unique_ptr<KQCoding> object;
    QVariant value;

    bool isNil() const { return !object && !value.isValid(); }
};

// Reads a keyed archive in the binary or XML property-list form.
//
// Getters read a key of the object being decoded; at the top level, of
// "$top" (where "root" also finds the only entry of a "$top" that names its
// root differently). They never fail loudly: a missing key, nil, a reference
// out of range, a value of the wrong type or class, a reference cycle, or a
// nesting deeper than maxDepth give 0, false, empty or null. Numeric getters
// accept an integer, a real or a bool (a real truncates toward zero, nonzero
// is true). Unknown keys are never visited.
//
// An object referenced from several places is decoded again for each, so
// every caller owns what it gets. The work per archive is bounded in
// proportion to its size; past that, getters return defaults and
// errorString() says so. Not thread-safe; one unarchiver per archive.
class KQKeyedUnarchiver
{
public:
    static constexpr int maxDepth = 128;

    // Parses data. When it is not a keyed archive isValid() is false and
    // every getter returns its default.
    explicit KQKeyedUnarchiver(
        const QByteArray &data, const KQArchiveClassRegistry &classes = KQArchiveClassRegistry::shared());
    // Reads an archive already parsed with KQPropertyList.
    explicit KQKeyedUnarchiver(const QVariant &propertyList,
        const KQArchiveClassRegistry &classes = KQArchiveClassRegistry::shared());
    ~KQKeyedUnarchiver();
    KQKeyedUnarchiver(const KQKeyedUnarchiver &) = delete;
    KQKeyedUnarchiver &operator=(const KQKeyedUnarchiver &) = delete;

    bool isValid() const;
    // Why the archive is unreadable, or why decoding stopped early; empty otherwise.
    QString errorString() const;

    // Whether the current object has key (also when it holds nil).
    bool containsValue(const QString &key) const;
    // The class of the current object, then its superclasses; empty at the top level.
    QStringList classes() const;

    qint64 decodeInt(const QString &key);
    qint32 decodeInt32(const QString &key); // the low 32 bits, e.g. of a packed colour
    float decodeFloat(const QString &key);
    double decodeDouble(const QString &key);
    bool decodeBool(const QString &key);
    QByteArray decodeBytes(const QString &key); // inline data or a data object
    QString decodeString(const QString &key); // a string, or a mutable-string object

    QPointF decodePoint(const QString &key);
    QSizeF decodeSize(const QString &key);
    QRectF decodeRect(const QString &key);

    // Invalid when absent; opaque black when present but unreadable.
    QColor decodeColor(const QString &key);
    std::optional<QFont> decodeFont(const QString &key);
    KQTextAttributes decodeTextAttributes(const QString &key);
    // Never follows "NSDelegate".
    KQAttributedText decodeAttributedText(const QString &key);

    // An object of a registered class: the first class of its chain that is
    // registered decides the factory. Null for anything else. Owned by the caller.
    std::unique_ptr<KQCoding> decodeObject(const QString &key);

    template<class T> std::unique_ptr<T> decodeObject(const QString &key)
    {
        std::unique_ptr<KQCoding> object = decodeObject(key);
        if (auto *typed = dynamic_cast<T *>(object.get())) {
            object.release();
            return std::unique_ptr<T>(typed);
        }
        return nullptr;
    }

    // Runs members with the object at key as the current object when className
    // is in its class chain (registered or not); returns whether it ran. A
    // dictionary object answers the getters by its entries, so
    // decodeObject("root", "NSDictionary", ...) reads a root dictionary's values.
    bool decodeObject(const QString &key, const QString &className,
        const std::function<void(KQKeyedUnarchiver &coder)> &members);

    KQArchivedItem decodeItem(const QString &key);
    // The elements of an array or set object; nil elements stay as nil items.
    std::vector<KQArchivedItem> decodeList(const QString &key);
    // The entries of a dictionary object with string keys.
    std::map<QString, KQArchivedItem> decodeDictionary(const QString &key);

    // The elements of a list that are T, in order; others are dropped.
    template<class T> std::vector<std::unique_ptr<T>> decodeObjectList(const QString &key)
    {
        std::vector<std::unique_ptr<T>> objects;
        for (KQArchivedItem &item : decodeList(key)) {
            if (auto *typed = dynamic_cast<T *>(item.object.get())) {
                item.object.release();
                objects.emplace_back(typed);
            }
        }
        return objects;
    }

    // A foundation value: QString, qint64, double, bool, QByteArray,
    // QDateTime, QColor, QFont, KQAttributedText, QPointF/QSizeF/QRectF (from
    // value objects), QVariantList and QVariantMap of these. Registered and
    // unknown objects are invalid QVariants (inside lists too).
    QVariant decodeValue(const QString &key);

private:
    friend class KQArchivedText;

    struct Frame
    {
        quint64 slot = 0;
        QVariantMap members;
        QStringList classes;
        QVariantMap entries; // of a dictionary object: its keys and value references
    };

    void load(const QVariant &propertyList);
    // The raw entry at key in the current object: a UID or an inline value.
    QVariant member(const QString &key) const;
    // Makes the object referenced by ref current while body runs, when it is
    // an object whose chain holds className (any object when className is
    // empty). False for nil, dangling references, plain values, cycles, too
    // deep a nesting or an exhausted budget.
    bool enter(const QVariant &ref, const QString &className, const std::function<void()> &body);
    QStringList classChain(const QVariantMap &object);
    // The class chain of the object ref points at, without entering it.
    QStringList classesAt(const QVariant &ref);
    // Element references of the current array or set object.
    QVariantList listElements() const;
    // Entries of a dictionary's members: string keys and value references.
    QVariantMap dictionaryEntries(const QVariantMap &members);

    qint64 intAt(const QVariant &ref) const;
    double doubleAt(const QVariant &ref) const;
    QString stringAt(const QVariant &ref);
    QByteArray dataAt(const QVariant &ref);
    QColor colorAt(const QVariant &ref);
    std::optional<QFont> fontAt(const QVariant &ref);
    std::unique_ptr<KQCoding> objectAt(const QVariant &ref);
    KQArchivedItem itemAt(const QVariant &ref);
    QVariant valueAt(const QVariant &ref);
    QVariant currentValue();
    QVariant scalarAt(const QVariant &ref) const;

    KQArchiveClassRegistry m_classes;
    QVariantList m_objects;
    std::vector<Frame> m_stack;
    std::vector<bool> m_active;
    QHash<quint64, QStringList> m_classChains;
    QHash<quint64, QVariant> m_values;
    qint64 m_work = 0;
    qint64 m_workLimit = 0;
    qint64 m_instances = 0;
    qint64 m_instanceLimit = 0;
    bool m_isValid = false;
    QString m_error;
};
