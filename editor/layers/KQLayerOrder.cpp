/*
 * Decides whether a selection may move one step up or down. The list is taken as two parts,
 * ordinary watermarks first and pattern texts after them, and a move must stay within its part.
 * The count of ordinary ones gives the border.
 */
#include "editor/layers/KQLayerOrder.h"

#include <algorithm>

namespace {

qsizetype notPatternCount(const QList<KQOverlayPtr> &list)
{
    return std::count_if(
        list.cbegin(), list.cend(), [](const KQOverlayPtr &o) { return !o->isRepeatedPatternText(); });
}

bool isLonePattern(const QList<KQOverlayPtr> &selection)
{
    return selection.size() == 1 && selection.first()->isRepeatedPatternText();
}

// Every selected watermark is in the list, none at index edge.
bool noneAt(const QList<KQOverlayPtr> &list, const QList<KQOverlayPtr> &selection, qsizetype edge)
{
    return std::all_of(selection.cbegin(), selection.cend(), [&](const KQOverlayPtr &overlay) {
        // indexOf returns -1 for a watermark that is not in the list, which rules out the move.
        const qsizetype index = list.indexOf(overlay);
        return index >= 0 && index != edge;
    });
}

} // namespace

bool KQLayerOrder::canMoveUp(const QList<KQOverlayPtr> &list, const QList<KQOverlayPtr> &selection)
{
    if (selection.isEmpty())
        return false;
    // With three ordinary watermarks the topmost pattern is at index 3 and cannot go up.
    if (isLonePattern(selection))
        return noneAt(list, selection, notPatternCount(list));
    // A pattern among several would cross into the other part.
    if (std::any_of(selection.cbegin(), selection.cend(),
            [](const KQOverlayPtr &o) { return o->isRepeatedPatternText(); }))
        return false;
    return noneAt(list, selection, 0);
}

bool KQLayerOrder::canMoveDown(const QList<KQOverlayPtr> &list, const QList<KQOverlayPtr> &selection)
{
    if (selection.isEmpty())
        return false;
    if (isLonePattern(selection))
        return noneAt(list, selection, list.size() - 1);
    if (std::any_of(selection.cbegin(), selection.cend(),
            [](const KQOverlayPtr &o) { return o->isRepeatedPatternText(); }))
        return false;
    // With the same three the lowest is at index 2, and a selection that contains it cannot go
    // down.
    return noneAt(list, selection, notPatternCount(list) - 1);
}
