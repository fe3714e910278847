#pragma once

#include <QString>
#include <QStringList>

// The folders that may hold the built-in profiles, stickers and samples, in
// the order they are tried: OVELIN_RESOURCES when it is set, else beside the
// installed program (../share/ovelin), else, for a program that runs from the
// build tree it was built in, the source tree's resources. An installed or
// unpacked copy never falls back to the source tree, so a package that lacks
// its resources fails instead of borrowing them.
QStringList KQResourceFolderCandidates();

// `relative` inside the source tree, for a program that runs from the build
// tree it was built in; empty for an installed or unpacked copy.
QString KQSourceTreeFile(const QString &relative);
