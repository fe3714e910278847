#include "core/KQOverlayManager.h"

#include <algorithm>

KQOverlayManager &KQOverlayManager::overlayManager()
{
    static KQOverlayManager instance;
    return instance;
}

qsizetype KQOverlayManager::overlayCount() const
{
    std::lock_guard lock(m_mutex);
    return m_overlays.size();
}

QList<KQOverlayPtr> KQOverlayManager::overlays() const
{
    std::lock_guard lock(m_mutex);
    return m_overlays;
}

QList<KQOverlayPtr> KQOverlayManager::copyOfOverlays() const
{
    // overlays() has released the lock before the first clone() runs, so copying does not hold up
    // other users of the list; the snapshot keeps the watermarks alive meanwhile.
    QList<KQOverlayPtr> copies;
    for (const KQOverlayPtr &overlay : overlays())
        copies << overlay->clone();
    return copies;
}

KQOverlayPtr KQOverlayManager::overlayAtIndex(qsizetype index) const
{
    std::lock_guard lock(m_mutex);
    if (index < 0 || index >= m_overlays.size())
        return nullptr;
    return m_overlays.at(index);
}

qsizetype KQOverlayManager::indexOfOverlay(const KQOverlay *overlay) const
{
    std::lock_guard lock(m_mutex);
    for (qsizetype i = 0; i < m_overlays.size(); ++i) {
        if (m_overlays.at(i).get() == overlay)
            return i;
    }
    return -1;
}

void KQOverlayManager::addOverlay(const KQOverlayPtr &overlay)
{
    insertOverlay(overlay, 0);
}

void KQOverlayManager::insertOverlay(const KQOverlayPtr &overlay, qsizetype index)
{
    if (!overlay)
        return;
    std::lock_guard lock(m_mutex);
    m_overlays.insert(std::clamp<qsizetype>(index, 0, m_overlays.size()), overlay);
}

void KQOverlayManager::removeOverlay(const KQOverlay *overlay)
{
    std::lock_guard lock(m_mutex);
    m_overlays.removeIf([overlay](const KQOverlayPtr &o) { return o.get() == overlay; });
}

void KQOverlayManager::removeAllOverlay()
{
    std::lock_guard lock(m_mutex);
    m_overlays.clear();
}

void KQOverlayManager::moveScript(const KQOverlayPtr &overlay, qsizetype index)
{
    std::lock_guard lock(m_mutex);
    if (!overlay || !m_overlays.contains(overlay))
        return;
    m_overlays.removeAll(overlay);
    // index counts places in the list without overlay: in A B C, moving A to 3 finds two entries
    // left, is clamped to 2 and gives B C A.
    m_overlays.insert(std::clamp<qsizetype>(index, 0, m_overlays.size()), overlay);
}

qsizetype KQOverlayManager::notScriptsCount() const
{
    std::lock_guard lock(m_mutex);
    return std::count_if(m_overlays.cbegin(), m_overlays.cend(),
        [](const KQOverlayPtr &o) { return !o->isRepeatedPatternText(); });
}

bool KQOverlayManager::ChangeHierarchy(int delta, const QList<KQOverlayPtr> &selection)
{
    std::lock_guard lock(m_mutex);
    const qsizetype n = m_overlays.size();
    // Built beside m_overlays, so a refusal halfway leaves the list as it was. Selected watermarks
    // claim their places first: for A B C D with B and D selected and delta −1, B takes 0 and D
    // takes 2.
    QList<KQOverlayPtr> result(n);
    QList<bool> isSelected(n, false);
    for (const KQOverlayPtr &s : selection) {
        const qsizetype i = m_overlays.indexOf(s);
        const qsizetype target = i + delta;
        // The callers offer a move only when it fits; a request that does not
        // is refused whole rather than losing or duplicating a watermark.
        if (i < 0 || isSelected[i] || target < 0 || target >= n || result[target])
            return false;
        isSelected[i] = true;
        result[target] = s;
    }
    // The others fill the free places in their old order, here A and C, giving B A D C. Free
    // places and unselected watermarks are equal in number, so slot stays inside the list.
    qsizetype slot = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (isSelected[i])
            continue;
        while (result[slot])
            ++slot;
        result[slot] = m_overlays.at(i);
    }
    m_overlays = result;
    return true;
}

bool KQOverlayManager::upOverlay(const QList<KQOverlayPtr> &selection)
{
    return ChangeHierarchy(-1, selection);
}

bool KQOverlayManager::downOverlay(const QList<KQOverlayPtr> &selection)
{
    return ChangeHierarchy(+1, selection);
}
