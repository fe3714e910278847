#pragma once

#include <QStringView>
#include <QTransform>

#include <optional>

// Reads an SVG transform list: matrix(a b c d e f), translate(x [y]),
// scale(x [y]), rotate(angle [cx cy]), skewX(angle) and skewY(angle), any
// number of them separated by white space or commas, numbers separated by
// white space or a comma. The functions apply right to left, as SVG has it:
// "translate(10) scale(2)" scales first. Six bare numbers read as a matrix.
// None when the text is not such a list (a list read up to an error is
// refused whole, as an invalid transform is).
std::optional<QTransform> KQSVGTransform(QStringView text);
