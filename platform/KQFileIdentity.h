#pragma once

#include <QString>
#include <QtGlobal>

#include <compare>
#include <optional>

// A file as the file system knows it, whatever path leads to it: two paths
// have one identity when they lead to one file (through a link, a hard link,
// a "..", …).
struct KQFileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;

    // The identity of the file at path, following links; nullopt when
    // nothing is there or it cannot be looked at.
    static std::optional<KQFileIdentity> of(const QString &path);

    auto operator<=>(const KQFileIdentity &) const = default;
};
