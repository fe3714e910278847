/*
 * Keeps a closing count and a done flag for the version in the settings; sheetClosed() reads both,
 * and answer() resets the one or sets the other.
 */
#include "app/KQRatePrompt.h"

#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"

namespace {

constexpr qint64 closingsBeforePrompt = 10;

} // namespace

KQRatePrompt::KQRatePrompt(KQSettings &settings, const QString &version)
    : m_settings(settings)
    , m_rateKey(KQSettingKeys::rateKey(version))
    , m_countKey(KQSettingKeys::rateCountKey(version))
{ }

bool KQRatePrompt::sheetClosed()
{
    if (m_settings.value(m_rateKey).toBool())
        return false;
    const qint64 count = m_settings.value(m_countKey).toLongLong();
    // Closings one to ten store 1 to 10; the eleventh reads 10 and is due. The count then stays,
    // so later closings are due too until answer() is called.
    if (count < closingsBeforePrompt) {
        m_settings.setValue(m_countKey, count + 1);
        m_settings.sync();
        return false;
    }
    return true;
}

void KQRatePrompt::answer(Answer answer)
{
    if (answer == Answer::RateLater)
        m_settings.setValue(m_countKey, 0);
    else
        m_settings.setValue(m_rateKey, true);
    m_settings.sync();
}
