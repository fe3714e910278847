#pragma once

#include "core/KQOverlay.h"

#include <QImage>
#include <QList>

#include <memory>

struct KQBatchPhoto;

// The sample texts of automatic colour measure photo on (KQAutoContrast):
// the photo decoded at KQContrastSampleSize as an output is decoded, in sRGB.
// The canvas and the run both take it from here, so they pick the same
// colours. Null when the photo cannot be decoded or its size is not known.
std::shared_ptr<const QImage> KQContrastSampleOf(const KQBatchPhoto &photo);

// Whether any text of overlays, inside groups too, has automatic colour.
bool KQUsesAutoColor(const QList<KQOverlayPtr> &overlays);
