#pragma once

#include <QString>

// Font family names as the user or a profile gives them ("Helvetica",
// "Arial", "sans-serif"), turned into a family that is installed, through the
// system's font substitutions (fontconfig): Helvetica is drawn with its
// metric twin Nimbus Sans, Arial with Liberation Sans where that is
// installed. Needs the GUI application object (the font database).
namespace KQFontFamilies {

// The installed family that draws family: family itself when it is installed
// (in the database's spelling), else the one the substitutions put in its
// place, a generic name ("sans-serif", "serif", "monospace") giving its
// first installed font. Empty, with a reason in *error when given, when
// nothing installed stands in for it (the substitutions fall back to the
// default font, as for any unknown name).
QString resolve(const QString &family, QString *error = nullptr);

} // namespace KQFontFamilies
