#include "core/KQOverlaysChange.h"

#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"

KQOverlaysChange KQOverlaysChange::of(const QVariant &payload)
{
    return payload.metaType() == QMetaType::fromType<KQOverlaysChange>() ? payload.value<KQOverlaysChange>()
                                                                         : everything();
}

void KQOverlaysChange::post() const
{
    KQNotificationCenter::defaultCenter().post(KQNotification::OverlaysChanged, QVariant::fromValue(*this));
}
