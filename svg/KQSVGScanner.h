#pragma once

#include <QPointF>
#include <QString>
#include <QStringView>

#include <optional>

// A read position over a piece of SVG text (a path command with its parameters,
// a transform, a view box). Numbers are read after skipping white space and line
// breaks: an optional sign, digits with an optional fraction, an optional
// exponent. A failed read leaves the position where it was. Numbers too large
// for their type count as unreadable, so no infinity ever reaches a path.
// The scanner does not own its text: the text must outlive it.
class KQSVGScanner
{
public:
    explicit KQSVGScanner(QStringView text);

    // The first character of the whole text as a one-character string; empty for an empty text.
    QString initialCharacter() const;
    // The character at the scan position; a null character at the end.
    QChar currentCharacter() const;
    bool isAtEnd() const { return m_position >= m_text.size(); }
    qsizetype position() const { return m_position; }

    // Steps over one character (a command letter, a comma, one space) unless it
    // is a "-", which starts the next number. Nothing happens at the end.
    void conditionallyIncrement();
    // conditionallyIncrement, x, conditionallyIncrement, y. Only when both numbers
    // were read is point set and true returned; otherwise point is left alone.
    bool scanPoint(QPointF &point);

    // A number in single precision, then widened.
    bool scanFloat(float &value);
    // A number in double precision.
    bool scanDouble(double &value);
    // Skips white space and then text itself when it follows; false (and the
    // position unchanged) when it does not.
    bool scanString(QStringView text);
    // Skips white space and at most one comma: the separator between numbers of
    // a list such as a view box or a matrix.
    void skipSeparator();
    // Skips white space and reads the ASCII letters that follow (a function or
    // unit name); empty, with the position unchanged, when none follow.
    QStringView scanLetters();
    // A one-character flag "0" or "1" of an arc, after white space and at most
    // one comma; false (the position unchanged) for anything else.
    bool scanFlag(bool &flag);

    // The leading number of text as a single-precision value: leading white space
    // skipped, trailing text ignored ("50%" gives 50). None when text does not
    // start with a number.
    static std::optional<float> leadingFloat(QStringView text);

private:
    enum class Precision { Single, Double };

    void skipWhiteSpace();
    // Reads the number at the position (after white space) and advances past it.
    std::optional<double> scanNumber(Precision precision);

    QStringView m_text;
    qsizetype m_position = 0;
};
