#pragma once

#include <QMetaType>
#include <QStringList>

class KQKeyedArchiver;

// An object that writes itself into a keyed archive. Reading goes through a
// factory registered under the class name (KQArchiveClassRegistry).
class KQCoding
{
public:
    virtual ~KQCoding() = default;

    // The class name recorded in the archive, then each superclass, e.g.
    // {"KQText", "KQOverlay"}; "NSObject" is appended when it is not last.
    virtual QStringList archiveClasses() const = 0;

    // Writes the object's members through coder's typed setters.
    virtual void encodeWithCoder(KQKeyedArchiver &coder) const = 0;
};
Q_DECLARE_METATYPE(const KQCoding *)
