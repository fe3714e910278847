#pragma once

#include "core/KQOverlay.h"

#include <QList>
#include <QStringList>

class KQPhoto;

// The info stamp fields of the texts of overlays (inside groups too) that
// print nothing on photo ("DATE" for a photo without a shooting date), each
// name once, in the order the texts and their pieces hold them. Empty for a
// null photo: the fields then are not filled in at all.
QStringList KQEmptyFields(const QList<KQOverlayPtr> &overlays, const KQPhoto *photo);
