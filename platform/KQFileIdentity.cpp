/*
 * Builds a comparable identity from the device and inode numbers stat gives; any stat failure
 * yields nullopt.
 */
#include "platform/KQFileIdentity.h"

#include "platform/KQNativePath.h"

#include <sys/stat.h>

std::optional<KQFileIdentity> KQFileIdentity::of(const QString &path)
{
    struct stat status;
    if (::stat(KQNativePath::toBytes(path).constData(), &status) != 0)
        return std::nullopt;
    return KQFileIdentity {.device = quint64(status.st_dev), .inode = quint64(status.st_ino)};
}
