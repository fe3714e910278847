#pragma once

#include "batch/KQBatchQuestions.h"
#include "naming/KQExportSettings.h"

#include <memory>

class KQQuestionRelay;

// The batch run's questions as window-modal alerts over the main window,
// asked from the run's thread through relay. An abandoned relay answers
// with the answers that end the run soonest: Cancel, ExportStop, Stop.
// An existing file is asked about only when the output sheet says "ask";
// its other choices answer at once, as ovelin-batch's --on-exists does.
class KQSheetQuestions : public KQBatchQuestions
{
public:
    explicit KQSheetQuestions(std::shared_ptr<KQQuestionRelay> relay, KQOnExists onExists = KQOnExists::Ask);

    PhotoBigger askPhotoBigger() override;
    NoPicture askNoPicture(const QString &missingFile) override;
    NameRepetition askNameRepetition(const QString &existingPath) override;

private:
    std::shared_ptr<KQQuestionRelay> m_relay;
    KQOnExists m_onExists;
};
