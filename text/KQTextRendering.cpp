#include "text/KQText.h"

#include <QPainter>

// FIXME: rendering comes next.
void KQText::updateRenderTextImage(const KQLayoutContext &)
{
    clearTextImageCache();
    m_frameSize = frame().size();
}

void KQText::clearTextImageCache()
{
    m_textImage = QImage();
}

void KQText::drawIncontext(QPainter &, const KQLayoutContext &) {}
