#pragma once

#include <QString>

// The texts behind the localisation keys of import, removal and the photo
// strip ("Loading...", "can'tAddRepeatedly", "Source don't exist", …): those
// of the one table, KQLocalized. An unknown key comes back as itself.
QString KQImportText(const char *key);
