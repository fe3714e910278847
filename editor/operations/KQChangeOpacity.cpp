#include "editor/operations/KQChangeOpacity.h"

#include "pictures/KQGroup.h"
#include "platform/KQLocalized.h"

namespace {

// Every watermark of overlays and, depth first, of their groups.
void walk(const QList<KQOverlayPtr> &overlays, const std::function<void(KQOverlay &)> &visit)
{
    for (const KQOverlayPtr &overlay : overlays) {
        // The group comes before its members, so their own entries are written last and win over
        // what it hands on: a group at 0.5 with members at 0.2 and 0.9 gives 0.5, 0.2, 0.9.
        visit(*overlay);
        if (const auto *group = dynamic_cast<const KQGroup *>(overlay.get()))
            walk(group->overlaysOfGroup(), visit);
    }
}

} // namespace

KQChangeOpacity::KQChangeOpacity(
    const KQEditedLayout &layout, const QList<KQOverlayPtr> &overlays, double opacity, int gestureId)
    : KQChangeValue<QList<double>>(
        layout, KQLocalized::text("Opacity"), overlays, opacitiesOf(overlays),
        QList<double>(opacitiesOf(overlays).size(), opacity),
        [overlays](const QList<double> &opacities) {
            qsizetype i = 0;
            walk(overlays, [&](KQOverlay &overlay) {
                if (i < opacities.size())
                    overlay.setOpacity(opacities.at(i++));
            });
        },
        gestureId, KQOverlaysChange::Look)
{ }

QList<double> KQChangeOpacity::opacitiesOf(const QList<KQOverlayPtr> &overlays)
{
    QList<double> opacities;
    walk(overlays, [&](KQOverlay &overlay) { opacities << overlay.opacity(); });
    return opacities;
}
