#pragma once

#include <QString>
#include <QStringList>

class KQDataManager;

// Adds plain picture files to a photo list for a run without the editor:
// files as given, folders by their pictures (sorted by path; with
// includeSubfolders at any depth). Each photo gets its size, metadata and
// file dates. Files that are no pictures, cannot be opened or are already in
// the list are left out, each with a line in *problems.
class KQBatchInput
{
public:
    enum class Folders { TopLevelOnly, IncludeSubfolders };

    // Returns the number of photos added to data (and its photo manager).
    static qint64 addPictures(KQDataManager &data, const QStringList &paths, Folders folders, QStringList *problems);
};
