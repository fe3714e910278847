#pragma once

#include <QString>

// What a batch run asks the user. The run asks each kind at most once and
// keeps the answer; it calls these on its own thread and waits for the answer,
// so the editor answers them with its alerts (on the main thread) and
// ovelin-batch from its options. The engine itself shows nothing.
class KQBatchQuestions
{
public:
    // Localisation keys of the alerts and their buttons.
    static constexpr char PhotoBiggerTitleKey[] = "PhotoBiggerTitle";
    static constexpr char PhotoBiggerKey[] = "PhotoBigger"; // formatted with photoBiggerSide twice
    static constexpr char NoPictureTitleKey[] = "No Picture Title";
    static constexpr char NoPictureKey[] = "No Picture";
    static constexpr char NameRepetitionTitleKey[] = "NameRepetitionTitle";
    static constexpr char NameRepetitionKey[] = "NameRepetition";
    // The two numbers of the "PhotoBigger" text.
    static constexpr int photoBiggerSide = 20000;

    enum class PhotoBigger {
        Cancel, // nothing is drawn
        Continue, // every photo is written, the oversized ones too
        LeaveOut, // the run goes on without the oversized photos, each reported with its size
                  // (ovelin-batch's answer; the editor's alert has only the two buttons)
    };
    // Both answers go on without the photo; neither is asked again in the run.
    enum class NoPicture { OK, ExportStop };
    enum class NameRepetition { Rename, Stop, Replace };

    virtual ~KQBatchQuestions() = default;

    // Some output would have more than 400,000,000 pixels; asked once,
    // before anything is drawn. Buttons "Cancel" (default) and "Continue".
    virtual PhotoBigger askPhotoBigger() = 0;
    // The source file of a photo is gone (missingFile). Buttons "OK"
    // (default) and "ExportStop".
    virtual NoPicture askNoPicture(const QString &missingFile) = 0;
    // A file that was there before the run is at an output path
    // (existingPath); the run's own outputs are never asked about. Buttons
    // "Rename" (default), "Stop" and "Replace"; the answer holds for the rest
    // of the run.
    virtual NameRepetition askNameRepetition(const QString &existingPath) = 0;
};
