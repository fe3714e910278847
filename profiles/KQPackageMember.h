#pragma once

#include <QString>

// Files inside a profile package are opened only where they resolve inside
// the package: a package is a folder anyone may hand over, and a member that
// is a symbolic link (or lies below one) to a file elsewhere would draw that
// file into every output, or read it as the layout.
namespace KQPackageMember {

// Why memberPath, named as a file inside the package folder packageFolder,
// is not inside it: a ".." on the way, or a link that leads out. Empty when
// it resolves inside, and when nothing is there (there is nothing to open).
QString escapeFrom(const QString &packageFolder, const QString &memberPath);

} // namespace KQPackageMember
