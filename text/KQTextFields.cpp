#include "text/KQInfoStamp.h"
#include "text/KQText.h"

void KQText::updateTextString(
    const std::shared_ptr<KQPhoto> &photo, const KQTokenPieces &pieces, bool isTokenName)
{
    // pieces may be this text's own list: build everything before replacing it.
    const KQTokenPieces kept = pieces;
    updateText(KQInfoStampString(kept, photo.get(), isTokenName));
    m_textArray = kept;
}
