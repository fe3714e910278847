#pragma once

#include <QString>

// The English texts behind the localisation keys of import, removal and the
// photo strip ("Loading...", "can'tAddRepeatedly", "Source don't exist", …),
// through Qt's translation system (context "KQImportTexts"), so translations
// come without touching code. An unknown key comes back as itself.
QString KQImportText(const char *key);
