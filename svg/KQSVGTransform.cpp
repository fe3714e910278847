/*
 * Parses the text of a transform list into a single QTransform. KQSVGTransform walks the list with
 * one scanner: it reads a name, argumentsOf collects the numbers in parentheses, functionTransform
 * makes a matrix of both, and the matrix is multiplied onto the running result. A failure in
 * either helper gives up the whole text, so no partly built matrix is returned.
 */
#include "svg/KQSVGTransform.h"

#include "svg/KQSVGScanner.h"

#include <QList>

#include <cmath>
#include <numbers>

namespace {

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// The numbers of one function's parenthesised list, up to its ")".
std::optional<QList<double>> argumentsOf(KQSVGScanner &scanner)
{
    if (!scanner.scanString(u"("))
        return std::nullopt;
    QList<double> numbers;
    while (!scanner.scanString(u")")) {
        if (!numbers.isEmpty())
            scanner.skipSeparator();
        double value = 0;
        // A seventh number fails here, as matrix, the longest function, takes six. An empty "()"
        // gets through and is refused by functionTransform.
        if (numbers.size() >= 6 || !scanner.scanDouble(value))
            return std::nullopt;
        numbers.append(value);
    }
    return numbers;
}

// None for an unknown name or a count of numbers the function does not take. The six-value
// QTransform constructor has the same order as SVG's a to f.
std::optional<QTransform> functionTransform(QStringView name, const QList<double> &a)
{
    const qsizetype n = a.size();
    if (name == u"matrix" && n == 6)
        return QTransform(a[0], a[1], a[2], a[3], a[4], a[5]);
    if (name == u"translate" && (n == 1 || n == 2))
        return QTransform::fromTranslate(a[0], n == 2 ? a[1] : 0.0);
    if (name == u"scale" && (n == 1 || n == 2))
        return QTransform::fromScale(a[0], n == 2 ? a[1] : a[0]);
    if (name == u"rotate" && (n == 1 || n == 3)) {
        const double c = std::cos(radians(a[0])), s = std::sin(radians(a[0]));
        const QTransform rotation(c, s, -s, c, 0, 0);
        if (n == 1)
            return rotation;
        // The leftmost factor applies first: the centre moves to the origin, the turn follows, and
        // the centre moves back. rotate(90 10 0) takes (11, 0) to (1, 0), (0, 1) and then (10, 1).
        return QTransform::fromTranslate(-a[1], -a[2]) * rotation * QTransform::fromTranslate(a[1], a[2]);
    }
    if (name == u"skewX" && n == 1)
        return QTransform(1, 0, std::tan(radians(a[0])), 1, 0, 0);
    if (name == u"skewY" && n == 1)
        return QTransform(1, std::tan(radians(a[0])), 0, 1, 0, 0);
    return std::nullopt;
}

} // namespace

std::optional<QTransform> KQSVGTransform(QStringView text)
{
    KQSVGScanner scanner(text);
    QTransform result;
    bool any = false;
    while (true) {
        scanner.skipSeparator();
        if (scanner.isAtEnd())
            break;
        const QStringView name = scanner.scanLetters();
        if (name.isEmpty()) {
            // Six bare numbers: a matrix without its name.
            if (any)
                return std::nullopt;
            double m[6] = {};
            for (int i = 0; i < 6; ++i) {
                if (i > 0)
                    scanner.skipSeparator();
                if (!scanner.scanDouble(m[i]))
                    return std::nullopt;
            }
            return QTransform(m[0], m[1], m[2], m[3], m[4], m[5]);
        }
        const std::optional<QList<double>> arguments = argumentsOf(scanner);
        if (!arguments)
            return std::nullopt;
        const std::optional<QTransform> transform = functionTransform(name, *arguments);
        if (!transform)
            return std::nullopt;
        // Qt maps row vectors: the later function in the list applies first.
        result = *transform * result;
        any = true;
    }
    // Text that is empty or holds nothing but separators gives none, not the identity.
    if (!any)
        return std::nullopt;
    return result;
}
