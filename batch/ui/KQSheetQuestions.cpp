/*
 * Puts each question of a batch run into words, sends it through the relay and turns the index of
 * the pressed button into the run's own answer. The calling thread waits inside ask() until there
 * is an answer. The order of the buttons, the fallback index and the test on the result belong
 * together in each method, so a change to one needs the others changed too.
 */
#include "batch/ui/KQSheetQuestions.h"

#include "batch/ui/KQQuestionRelay.h"
#include "platform/KQLocalized.h"

#include <QFileInfo>

KQSheetQuestions::KQSheetQuestions(std::shared_ptr<KQQuestionRelay> relay, KQOnExists onExists)
    : m_relay(std::move(relay))
    , m_onExists(onExists)
{ }

KQBatchQuestions::PhotoBigger KQSheetQuestions::askPhotoBigger()
{
    const int answer = m_relay->ask(
        {.message = KQLocalized::text(PhotoBiggerTitleKey),
            .informativeText = KQLocalized::text(PhotoBiggerKey).arg(photoBiggerSide).arg(photoBiggerSide),
            .buttons = {KQLocalized::text("Cancel"), KQLocalized::text("Continue")}},
        0);
    // Button 1 is Continue; anything else counts as Cancel, as the fallback 0 does.
    return answer == 1 ? PhotoBigger::Continue : PhotoBigger::Cancel;
}

KQBatchQuestions::NoPicture KQSheetQuestions::askNoPicture(const QString &missingFile)
{
    // The fallback 1 is the second button, ExportStop, not OK.
    const int answer = m_relay->ask(
        {.message = KQLocalized::text(NoPictureTitleKey),
            .informativeText = KQLocalized::text(NoPictureKey).arg(QFileInfo(missingFile).fileName()),
            .buttons = {KQLocalized::text("OK"), KQLocalized::text("ExportStop")}},
        1);
    return answer == 1 ? NoPicture::ExportStop : NoPicture::OK;
}

KQBatchQuestions::NameRepetition KQSheetQuestions::askNameRepetition(const QString &existingPath)
{
    // A fixed choice returns here without touching the relay, so no alert appears and the thread
    // does not wait.
    switch (m_onExists) {
    case KQOnExists::Rename:
    case KQOnExists::Skip: // not asked: the run skips those itself
    case KQOnExists::Update:
        return NameRepetition::Rename;
    case KQOnExists::Replace:
        return NameRepetition::Replace;
    case KQOnExists::Stop:
        return NameRepetition::Stop;
    case KQOnExists::Ask:
        break;
    }
    const int answer = m_relay->ask(
        {.message = KQLocalized::text(NameRepetitionTitleKey),
            .informativeText = KQLocalized::text(NameRepetitionKey).arg(QFileInfo(existingPath).fileName()),
            .buttons
            = {KQLocalized::text("Rename"), KQLocalized::text("Stop"), KQLocalized::text("Replace")}},
        1);
    // Buttons count from 0: Rename, Stop, Replace. Stop, which is also the fallback 1, shares the
    // default with any unexpected index, so a file is replaced only on an explicit 2.
    switch (answer) {
    case 0:
        return NameRepetition::Rename;
    case 2:
        return NameRepetition::Replace;
    default:
        return NameRepetition::Stop;
    }
}
