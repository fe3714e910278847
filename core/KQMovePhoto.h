#pragma once

#include <QtGlobal>

class KQDataManager;
class KQOverlayManager;

// Reorders the batch: photo from (entry, record and every top-level
// watermark's per-photo entries together) goes into the gap before position
// dropIndex of the list as it was (0 … photo count; a drop right before or
// after the photo itself changes nothing). The photo manager's selected photo
// keeps naming the photo it named. Takes the items lock, then the photos lock.
//
// Returns the photo's new index, or −1 when nothing moved (from outside the
// list, dropIndex outside 0 … count, or a drop onto the photo's own place).
qint64 KQMovePhoto(KQDataManager &data, KQOverlayManager &overlays, qint64 from, qint64 dropIndex);
