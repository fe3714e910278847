#include "core/KQPhoto.h"

#include "core/KQDataManager.h"
#include "core/Utility/KQQuartzUtility.h"

#include <QPainter>

#define KQ_LOCKED_GETTER(Type, name, member)                                                                 \
    Type KQPhoto::name() const                                                                               \
    {                                                                                                        \
        std::lock_guard lock(m_mutex);                                                                       \
        return member;                                                                                       \
    }

KQ_LOCKED_GETTER(qint64, index, m_index)
KQ_LOCKED_GETTER(double, photoRatioOfSize, m_photoRatioOfSize)
KQ_LOCKED_GETTER(double, ratio, m_ratio)
KQ_LOCKED_GETTER(QSizeF, photoSize, m_photoSize)
KQ_LOCKED_GETTER(QSizeF, photoOutputSize, m_photoOutputSize)
KQ_LOCKED_GETTER(QRectF, previewRect, m_previewRect)
KQ_LOCKED_GETTER(unsigned, sizeMode, m_sizeMode)

#undef KQ_LOCKED_GETTER

void KQPhoto::setIndex(qint64 index)
{
    std::lock_guard lock(m_mutex);
    m_index = index;
}

void KQPhoto::setPhotoRatioOfSize(double ratio)
{
    std::lock_guard lock(m_mutex);
    m_photoRatioOfSize = ratio;
}

void KQPhoto::setPhotoSize(const QSizeF &size)
{
    std::lock_guard lock(m_mutex);
    // Size and ratio change under one lock. A 4000 × 3000 photo gets 0.75; a zero width gives 0
    // instead of a division by zero.
    m_photoSize = size;
    m_ratio = size.width() != 0 ? size.height() / size.width() : 0;
}

void KQPhoto::setPhotoOutputSize(const QSizeF &size)
{
    std::lock_guard lock(m_mutex);
    m_photoOutputSize = size;
}

void KQPhoto::setPreviewRect(const QRectF &rect)
{
    std::lock_guard lock(m_mutex);
    m_previewRect = rect;
}

void KQPhoto::setSizeMode(unsigned mode)
{
    std::lock_guard lock(m_mutex);
    m_sizeMode = mode;
}

void KQPhoto::drawInContext(QPainter &painter) const
{
    const QImage bitmap = KQDataManager::dataManager().cacheAtIndex(index());
    if (bitmap.isNull())
        return;
    const QRectF preview = previewRect();
    const QRectF target = KQAspectFitRect(
        QRectF(0, 0, bitmap.width(), bitmap.height()), QRectF(0, 0, preview.width(), preview.height()));
    painter.drawImage(target, bitmap);
}
