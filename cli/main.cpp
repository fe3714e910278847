// ovelin-batch: the batch run on the command line. A thin recipe: read the
// options, turn them into a batch request, run what it prepares, report and
// return its status.

#include "batch/KQBatchControl.h"
#include "batch/KQBatchExport.h"
#include "batch/KQBatchRequest.h"
#include "cli/KQBatchCommandLine.h"
#include "cli/KQBatchTerminal.h"
#include "cli/KQPhotoLists.h"
#include "pictures/KQGroup.h"
#include "platform/KQFileSystem.h"
#include "platform/KQFontFamilies.h"
#include "platform/KQInterruptWatcher.h"
#include "platform/KQLargeAllocations.h"
#include "platform/KQNativePath.h"
#include "platform/KQResourceFolders.h"
#include "platform/KQSettings.h"
#include "platform/KQStageTimings.h"
#include "profiles/KQProfileLibrary.h"
#include "text/KQInfoStamp.h"
#include "text/KQText.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

// 130 is what shells report for a command ended by an interrupt (128 + 2); it is returned for one
// noticed before the run starts, while after the run the status is 0 or 1. BadUsage also covers
// inputs that cannot be prepared and an output folder that cannot be made.
enum ExitStatus { AllWritten = 0, SomeNotWritten = 1, BadUsage = 2, Interrupted = 130 };

// Returns the status, so that main can report and leave in one statement.
int badUsage(const QString &message)
{
    std::fprintf(stderr, "ovelin-batch: %s\nTry 'ovelin-batch --help' for more information.\n",
        message.toLocal8Bit().constData());
    return BadUsage;
}

// Qt's own diagnostics (a missing runtime folder, font fallbacks) mean
// nothing to the user of a command; OVELIN_DEBUG lets them through.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Debug, info and warning messages are dropped. After a fatal one Qt still ends the program
    // once this returns.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "ovelin-batch: %s\n", message.toLocal8Bit().constData());
}

// A family as --font takes it: without the foundry the system adds to tell
// alike families apart ("Nimbus Sans [urw]").
QString familyWithoutFoundry(QString family)
{
    // Above 0 rather than at least 0, so a name is not cut to nothing. In "Nimbus Sans [urw]" the
    // mark is found at 11, which leaves "Nimbus Sans".
    if (const qsizetype foundry = family.indexOf(QLatin1String(" [")); foundry > 0)
        family.truncate(foundry);
    return family;
}

// Every family and face --font takes, as FAMILY:STYLE, each once, in order.
void listFonts()
{
    QStringList fonts;
    for (const QString &listed : QFontDatabase::families()) {
        const QString family = familyWithoutFoundry(listed);
        // Aliases ("Sans Serif") stand for another family and carry faces of
        // their own that --font would not find.
        if (QFontDatabase::isPrivateFamily(listed)
            || familyWithoutFoundry(KQFontFamilies::resolve(family)) != family)
            continue;
        // Asked with the listed name, foundry included, while the line shows the name without it.
        // Two foundries of one family can therefore give equal lines, which are removed below.
        for (const QString &style : QFontDatabase::styles(listed))
            fonts << family + u':' + style;
    }
    fonts.sort(Qt::CaseInsensitive);
    fonts.removeDuplicates();
    for (const QString &font : std::as_const(fonts))
        std::printf("%s\n", font.toLocal8Bit().constData());
}

// Each text of overlays (in groups too) and the font it is drawn in, which
// the system may have put in place of the one asked for.
void reportFonts(const QList<KQOverlayPtr> &overlays, KQBatchTerminal &terminal)
{
    for (const KQOverlayPtr &overlay : overlays) {
        // A group has no text of its own to report, so its members are visited by the same
        // function, to any depth.
        if (const auto *group = dynamic_cast<const KQGroup *>(overlay.get()))
            reportFonts(group->overlaysOfGroup(), terminal);
        const auto *text = dynamic_cast<const KQText *>(overlay.get());
        if (!text)
            continue;
        // QFont holds the font asked for; QFontInfo tells which one the system matched to it.
        const QFontInfo drawn(text->fontDic().font);
        terminal.warn(QStringLiteral("the text “%1” is drawn in %2 %3")
                          .arg(KQInfoStampString(text->textArray(), nullptr, true),
                              familyWithoutFoundry(drawn.family()), drawn.styleName()));
    }
}

// The built-in profiles and stickers (KQResourceFolderCandidates).
KQProfileLocations profileLocations()
{
    return {.userDataFolder = KQFileSystem::userDataFolder(),
        .resourceFolder = KQProfileLibrary::resourceFolderAmong(KQResourceFolderCandidates())};
}

} // namespace

int main(int argc, char *argv[])
{
    KQReturnLargeAllocationsToSystem();
    // Declared before the watcher, whose callback refers to it: locals are destroyed in reverse
    // order, so the watcher goes first. It is in place before the slow steps, so an interrupt
    // during the preparation is noticed as well.
    KQBatchControl control;
    const KQInterruptWatcher cancelOnInterrupt([&control] { control.cancel(); });
    // Text is drawn with the platform fonts, which need a GUI application;
    // no display is needed.
    if (qEnvironmentVariableIsEmpty("OVELIN_DEBUG"))
        qInstallMessageHandler(quietMessages);
    // Has to be set before the application is constructed, which picks its platform then. A value
    // set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    KQSettings::nameApplication(QStringLiteral("ovelin-batch"));

    QString error;
    // Parsed after the application is constructed, as QGuiApplication takes the options it knows
    // itself out of argc and argv.
    const std::optional<KQBatchOptions> options
        = KQBatchCommandLine::parse(KQNativePath::fromArguments(argc, argv), &error);
    if (!options)
        return badUsage(error);
    // The requests that only print something are answered before any list is read, so they do not
    // wait for the standard input.
    if (options->isHelp) {
        std::fputs(KQBatchCommandLine::helpText().toLocal8Bit().constData(), stdout);
        return AllWritten;
    }
    if (options->isVersion) {
        std::printf("ovelin-batch %s\n", OVELIN_VERSION);
        return AllWritten;
    }

    // QFontDatabase needs the application constructed above.
    if (options->isListFonts) {
        listFonts();
        return AllWritten;
    }

    const KQProfileLocations locations = profileLocations();
    if (options->isListProfiles) {
        for (const KQProfileEntry &entry : KQProfileLibrary::profiles(locations))
            std::printf(
                "%s/%s\n", entry.group.toLocal8Bit().constData(), entry.name.toLocal8Bit().constData());
        return AllWritten;
    }
    const std::optional<QStringList> inputs = KQPhotoLists::expanded(options->inputs,
        options->isNulSeparated ? KQPhotoLists::Separator::Nul : KQPhotoLists::Separator::Line,
        KQPhotoLists::readStandardInput, &error);
    if (!inputs)
        return badUsage(error);
    // Tells empty lists from no operands at all. The latter goes on, since a profile can be saved
    // without any photos.
    if (inputs->isEmpty() && !options->inputs.isEmpty())
        return badUsage(QStringLiteral("no photos given: the lists of photos are empty"));
    std::optional<KQProfileEntry> profile;
    if (!options->profile.isEmpty()) {
        profile = KQProfileLibrary::findProfile(options->profile, locations, &error);
        if (!profile)
            return badUsage(error);
    }
    // The name is checked before the photos are read, so a bad one is refused without that wait.
    if (options->isSaveProfile) {
        if (const QString problem = KQProfilePackage::nameError(options->saveProfileName); !problem.isEmpty())
            return badUsage(problem);
    }

    // The time reported starts here, after the lists have been read. The bar depends on standard
    // error alone, so it still shows when standard output is redirected.
    KQBatchTerminal terminal({.onExists = options->output.onExists,
        .isJson = options->isJson,
        .isDryRun = options->isDryRun,
        .showsProgress = KQFileSystem::isTerminal(stderr),
        .allowsLarge = options->isLargeAllowed,
        .isQuiet = options->isQuiet,
        .isTimed = options->isTimed});
    if (options->isTimed)
        KQStageTimings::enable();

    // The terminal and the control are handed over by address and reference, so both must outlive
    // this call. The named fields have to follow the order of their declaration in the struct.
    KQPreparedBatch prepared = KQBatchRequest{
        .inputs = *inputs,
        .folders = options->isRecursive ? KQBatchInput::Folders::IncludeSubfolders
                                        : KQBatchInput::Folders::TopLevelOnly,
        .watermarks = options->watermarks,
        .profilePackage = profile ? profile->packagePath : QString(),
        .locations = locations,
        .output = options->output,
        .takesAllPages = options->takesAllPages,
        .folder = options->outputFolder,
        .jobs = options->jobs,
        .importDelegate = &terminal,
        .isCancelled = [&control] { return control.isCancelled(); },
        .profileReplacements = options->replacements,
        .shard = options->shard,
    }.prepare();
    for (const KQImportProblem &problem : std::as_const(prepared.leftOut))
        terminal.leftOut(problem.path, problem.reason);
    // The first entries of problems match those of leftOut, which have just been reported, so they
    // are passed over: with 2 left out and 3 problems, only the third is printed here. This relies
    // on prepare() putting them first.
    for (const QString &problem : prepared.problems.mid(prepared.leftOut.size()))
        terminal.warn(problem);
    for (const QString &note : std::as_const(prepared.notes))
        terminal.warn(note);
    // Comes before the check for readiness, so that an interrupted preparation ends with 130 and
    // not as bad usage.
    if (control.isCancelled()) {
        std::fputs("ovelin-batch: cancelled\n", stderr);
        return Interrupted;
    }
    if (!prepared.isReady())
        return badUsage(prepared.reason);

    // Has to come before the job is moved into the export below.
    if (options->isVerbose)
        reportFonts(prepared.job.layout.overlays(), terminal);

    if (options->isSaveProfile) {
        // A copy of the prepared profile, which then gets the name from the command line.
        KQProfileSaveRequest request = prepared.profile;
        request.name = options->saveProfileName;
        const KQProfileSaveResult saved = KQProfilePackage::saveProfile(request, locations);
        for (const QString &warning : saved.warnings)
            terminal.warn(warning);
        // A failed save ends the command before any photo is written. The argument of the alert
        // stands in when there is no message.
        if (!saved.isSaved()) {
            std::fprintf(stderr, "ovelin-batch: the profile “%s” was not saved: %s\n",
                options->saveProfileName.toLocal8Bit().constData(),
                (saved.message.isEmpty() ? saved.alertArgument : saved.message).toLocal8Bit().constData());
            return SomeNotWritten;
        }
        std::fprintf(stderr, "ovelin-batch: saved the profile “%s” in %s\n",
            options->saveProfileName.toLocal8Bit().constData(), saved.packagePath.toLocal8Bit().constData());
        // With nothing but a profile to save the work ends here, before an output folder is made.
        if (options->inputs.isEmpty())
            return AllWritten;
    }

    // Copied because the job is moved away below, while the closing report still needs the folder.
    const QString folder = prepared.job.folder;
    // A dry run leaves the disk as it is, so the folder is not made then.
    if (!options->isDryRun && !KQFileSystem::makeFolders(folder, &error))
        return badUsage(QStringLiteral("cannot make the output folder %1: %2").arg(folder, error));

    // The terminal is passed twice, once to answer the run's questions and once to follow its
    // progress. From here on prepared.job is moved from and must not be read; the problems, notes
    // and hidden count beside it are still good.
    const KQBatchSummary summary
        = KQBatchExport(std::move(prepared.job), terminal, &terminal, &control)
              .savePhotos(options->isDryRun ? KQBatchExport::Mode::DryRun : KQBatchExport::Mode::Write);
    terminal.finish(summary, folder, prepared.problems.size(), prepared.notes, prepared.hiddenCount);
    terminal.reportTimings();
    // A shard may hold no photo when there are more shards than photos.
    const bool isEmptyShard = !options->shard.isWhole() && summary.photoCount == 0
        && summary.end == KQBatchSummary::End::Completed;
    // An input left out before the run gives status 1 even if every photo was written, so a script
    // can tell that something was missing.
    return (summary.isAllDone() || isEmptyShard) && prepared.problems.isEmpty() ? AllWritten : SomeNotWritten;
}
