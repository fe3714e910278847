#pragma once

#include "profiles/archive/KQCoding.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class KQKeyedUnarchiver;

// Maps archived class names to factories that read an object of that class
// from the unarchiver positioned on it. Copyable; not synchronised: register
// every class before archives are read.
class KQArchiveClassRegistry
{
public:
    // Reads the members of the current object through coder's typed getters;
    // returns the new object (owned by the caller) or null to skip it.
    using Factory = std::function<std::unique_ptr<KQCoding>(KQKeyedUnarchiver &coder)>;

    // The registry unarchivers use unless given another; classes register
    // here at start-up.
    static KQArchiveClassRegistry &shared();

    // Registers factory for className; a later registration replaces it.
    void registerClass(const QString &className, Factory factory);

    // Registers T, default-constructed and then read by
    // T::initWithCoder(KQKeyedUnarchiver &).
    template<class T> void registerClass(const QString &className)
    {
        registerClass(className, [](KQKeyedUnarchiver &coder) -> std::unique_ptr<KQCoding> {
            auto object = std::make_unique<T>();
            object->initWithCoder(coder);
            return object;
        });
    }

    // The factory for className; null when none is registered.
    Factory factory(const QString &className) const;
    bool contains(const QString &className) const;

private:
    QHash<QString, Factory> m_factories;
};
