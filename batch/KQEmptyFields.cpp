/*
 * Walks an overlay tree depth first and gathers the names of info fields that have no value on one
 * photo, using a shared list that every recursion level appends to.
 */
#include "batch/KQEmptyFields.h"

#include "naming/KQToken.h"
#include "pictures/KQGroup.h"
#include "text/KQInfoStamp.h"
#include "text/KQText.h"

namespace {

void collect(const QList<KQOverlayPtr> &overlays, const KQPhoto &photo, QStringList &names)
{
    for (const KQOverlayPtr &overlay : overlays) {
        if (const auto *group = dynamic_cast<const KQGroup *>(overlay.get())) {
            collect(group->overlaysOfGroup(), photo, names);
            continue;
        }
        const auto *text = dynamic_cast<const KQText *>(overlay.get());
        if (!text)
            continue;
        for (const KQTokenPiece &piece : text->textArray()) {
            const auto *token = std::get_if<KQTokenPtr>(&piece);
            // Literal pieces and null tokens have no field to look up, and Number tokens are
            // passed over without asking for a value.
            if (!token || !*token || (*token)->kind() == KQTokenKind::Number)
                continue;
            // The contains test keeps the first occurrence, so order follows the walk.
            if (KQInfoStampValue(**token, &photo, false).isEmpty() && !names.contains((*token)->name()))
                names << (*token)->name();
        }
    }
}

} // namespace

QStringList KQEmptyFields(const QList<KQOverlayPtr> &overlays, const KQPhoto *photo)
{
    QStringList names;
    if (photo)
        collect(overlays, *photo, names);
    return names;
}
