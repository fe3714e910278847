#include "import/KQImportTexts.h"

#include "platform/KQLocalized.h"

// The texts live in the one table of localisation keys.
QString KQImportText(const char *key)
{
    return KQLocalized::text(key);
}
