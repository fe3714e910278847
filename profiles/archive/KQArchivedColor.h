#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QList>

class KQKeyedArchiver;
class KQKeyedUnarchiver;

// The archived form of a colour (class "NSColor").
class KQArchivedColor
{
public:
    // Writes color's members: calibrated RGB ("NSColorSpace" 1) and its
    // components as "NSRGB" text, alpha left out when it is 1.
    static void encode(KQKeyedArchiver &coder, const QColor &color);

    // Reads the colour coder is positioned on: RGB, white, CMYK, catalog
    // colours (their fallback colour, else a small table of names) and
    // colour-space components. Opaque black for anything unreadable.
    static QColor decode(KQKeyedUnarchiver &coder);

    // Components as ASCII decimals with 10 significant digits, separated by
    // single spaces, followed by one NUL byte.
    static QByteArray componentBytes(const QList<double> &components);
    // The numbers of bytes up to the first NUL, each clamped to 0...1;
    // unreadable numbers are 0.
    static QList<double> parseComponents(QByteArrayView bytes);
};
