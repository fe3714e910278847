#pragma once

#include <QString>

// The user-visible texts behind the localisation keys the editor uses
// (alerts, buttons, menu titles, labels), in one table. The English text is
// the source text of Qt's translation system (context "KQLocalized", the key
// as disambiguation), so a translation file can be installed later without
// touching code.
namespace KQLocalized {

// The text of key in the current language; the key itself when the table
// has no such key.
QString text(const char *key);
// Whether the table has key.
bool hasKey(const char *key);

} // namespace KQLocalized
