#pragma once

#include "core/KQOverlay.h"

#include <QList>

#include <mutex>

// The ordered watermark list of a layout. Index 0 is the front: drawn last,
// hit first, the first row of the layer list. Repeated-pattern texts are kept
// at the end by the callers, so notScriptsCount() is the index of the first.
//
// The list owns its watermarks together with whoever holds a snapshot. The
// list itself is guarded, so a snapshot may be taken on any thread; the
// watermarks are not (a worker lays out clones).
class KQOverlayManager
{
public:
    // The process-wide list the program works with.
    static KQOverlayManager &overlayManager();
    KQOverlayManager() = default; // a profile being read, tests

    qsizetype overlayCount() const;
    // A copy of the list as it is now; later changes to the list leave it alone.
    QList<KQOverlayPtr> overlays() const;
    // A deep copy of every watermark, in list order (KQOverlay::clone).
    QList<KQOverlayPtr> copyOfOverlays() const;
    // Null when index < 0 or index ≥ count.
    KQOverlayPtr overlayAtIndex(qsizetype index) const;
    // −1 when overlay is not in the list.
    qsizetype indexOfOverlay(const KQOverlay *overlay) const;

    // Puts overlay in front of all others (index 0). Null is ignored.
    void addOverlay(const KQOverlayPtr &overlay);
    // Inserts at index, clamped to 0 … count. Null is ignored.
    void insertOverlay(const KQOverlayPtr &overlay, qsizetype index);
    // Removes every occurrence.
    void removeOverlay(const KQOverlay *overlay);
    void removeAllOverlay();
    // Removes overlay and inserts it at index (clamped); used to send a text
    // that becomes a pattern to the back. Nothing when it is not in the list.
    void moveScript(const KQOverlayPtr &overlay, qsizetype index);
    // Number of watermarks that are not repeated-pattern texts.
    qsizetype notScriptsCount() const;

    // Moves each selected watermark one place: delta −1 to the front, +1 to
    // the back; the others keep their relative order. selection lists the
    // selected watermarks (the canvas passes its own). False, and the list
    // unchanged, when a selected watermark is not in the list, is selected
    // twice, or would leave the list.
    bool ChangeHierarchy(int delta, const QList<KQOverlayPtr> &selection);
    // ChangeHierarchy(−1, selection) and ChangeHierarchy(+1, selection).
    bool upOverlay(const QList<KQOverlayPtr> &selection);
    bool downOverlay(const QList<KQOverlayPtr> &selection);

private:
    mutable std::mutex m_mutex;
    QList<KQOverlayPtr> m_overlays;
};
