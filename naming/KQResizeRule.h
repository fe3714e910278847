#pragma once

#include <QSizeF>

#include <optional>

class KQDataManager;

// How the batch run sizes its output images (KQDataManager resizeWay).
enum KQResizeWay : unsigned {
    KQResizeKeepOriginalSize = 0,
    KQResizeByWidth = 1,
    KQResizeByHeight = 2,
    KQResizeByPercentage = 3,
    KQResizeFitSize = 4,
    // Not in the output sheet's list (yet): the batch command's edge rules.
    KQResizeByLongEdge = 5,
    KQResizeByShortEdge = 6,
};

// A resize way with its values, as the output settings keep them.
struct KQResizeRule
{
    unsigned resizeWay = KQResizeKeepOriginalSize;
    double outputWidth = 0; // ways 1 and 4
    double outputHeight = 0; // ways 2 and 4
    double percentage = 0; // way 3
    double edgeLength = 0; // ways 5 and 6: the longer or the shorter side
    // Never larger than the photo: a rule that would enlarge it keeps its size.
    bool neverEnlarges = false;

    // The rule data currently holds.
    static KQResizeRule of(const KQDataManager &data);
};

// The output size of a photo of photoSize pixels under rule: its own size, the
// width or height set with the other following the photo's aspect ratio, the
// size scaled by the percentage, the photo fitted into the box (scaled up
// or down, its aspect ratio taken in single precision as KQAspectFitRect does),
// or its longer or shorter side set, the other following. With neverEnlarges
// a size larger than the photo's on either side is the photo's own.
// Not rounded: the output image rounds it. An unmeasured photo (a zero side)
// gives (0, 0) by width, by height and by an edge. None for an unknown way: the caller
// keeps the size of the photo before ((500, 500) before the first).
std::optional<QSizeF> KQOutputSize(const KQResizeRule &rule, const QSizeF &photoSize);
