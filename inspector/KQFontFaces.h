#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The faces of a font family as the font database lists them, and the face
// the bold and italic buttons pick. Face names differ from one system to the
// next ("Bold Oblique", "Bold Italic", "Heavy"), so the buttons go by each
// face's weight and slant, never by its name. Needs the GUI application
// object (the font database).
namespace KQFontFaces {

// Every family that can be drawn, sorted.
QStringList families();
// The faces of family, in the database's order.
QStringList faces(const QString &family);
bool isBold(const QString &family, const QString &face);
bool isItalic(const QString &family, const QString &face);
bool hasBoldFace(const QString &family);
bool hasItalicFace(const QString &family);

// The face a family chosen starts with: upright, of the weight nearest to
// regular; the first face when it has none such.
QString regularFace(const QString &family);
// The face of family with face's slant and bold turned on or off: of the
// faces with that slant and boldness, the one whose weight is nearest to
// face's own (turning on: to bold; off: to regular). face itself when
// family has no such face.
QString withBold(const QString &family, const QString &face, bool on);
// The same for the slant, keeping face's weight as near as family allows.
QString withItalic(const QString &family, const QString &face, bool on);

// The family and face font is drawn with: the installed ones the system
// puts in the place of what font names ("Helvetica" → "Nimbus Sans").
QString drawnFamily(const QFont &font);
QString drawnFace(const QFont &font);

// The font a text is laid out with: family in face at 36 points. The face is
// one of facesOf's (the family drawn for family; family itself by default):
// asked for by its name, or by its weight and slant where the name does not
// find it (a family installed by several foundries).
QFont textFont(const QString &family, const QString &face, const QString &facesOf = {});

} // namespace KQFontFaces
