/*
 * Keeps factories in a hash by class name and hands out copies, an empty function for an unknown
 * name.
 */
#include "profiles/archive/KQArchiveClassRegistry.h"

KQArchiveClassRegistry &KQArchiveClassRegistry::shared()
{
    // Created on first use, so registration from static initialisers works in any order.
    static KQArchiveClassRegistry registry;
    return registry;
}

void KQArchiveClassRegistry::registerClass(const QString &className, Factory factory)
{
    m_factories.insert(className, std::move(factory));
}

KQArchiveClassRegistry::Factory KQArchiveClassRegistry::factory(const QString &className) const
{
    return m_factories.value(className);
}

bool KQArchiveClassRegistry::contains(const QString &className) const
{
    return m_factories.contains(className);
}
