#pragma once

#include <QString>

class KQSettings;

// When to ask for a rating: at every eleventh closing of the save
// information sheet of one version ("%@_RateCount"), until the user rated or
// declined ("%@_RateKey"). Widget-free; the delegate shows the alert.
class KQRatePrompt
{
public:
    enum class Answer { RateNow, NoRate, RateLater }; // the alert's buttons, in order

    // settings must outlive this object; version is the short version string.
    KQRatePrompt(KQSettings &settings, const QString &version);

    // The sheet was closed: counts it. True when the prompt is due now.
    bool sheetClosed();
    // RateNow and NoRate end the prompting for this version; RateLater starts
    // counting again.
    void answer(Answer answer);

private:
    KQSettings &m_settings;
    QString m_rateKey;
    QString m_countKey;
};
