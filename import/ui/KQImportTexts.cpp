#include "import/ui/KQImportTexts.h"

#include "platform/ui/KQLocalized.h"

// The texts live in the editor's one table of localisation keys.
QString KQImportText(const char *key)
{
    return KQLocalized::text(key);
}
