// ovelin: the editor.

#include "app/KQAppDelegate.h"
#include "app/KQApplicationService.h"
#include "app/KQEditorCommandLine.h"
#include "app/KQMainWindowController.h"
#include "platform/KQLargeAllocations.h"
#include "platform/KQSettings.h"
#include "profiles/KQProfileLibrary.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

// Starts the editor, or passes its photos to one already running. The arguments are parsed first,
// and the options that only print text return before the GUI is set up. Paths are then made
// absolute, so that they mean the same in either process. Only when no running editor accepts them
// does this process build its own window and enter the event loop. Bad arguments, an unknown
// profile and photos that cannot be opened all exit with 2.
int main(int argc, char *argv[])
{
    KQReturnLargeAllocationsToSystem();
    // --help and --version need no display.
    QString error;
    QStringList arguments;
    // Starts at 1 to leave out the program name. QApplication removes the options it knows from
    // argv, but it is built later, so the parser sees those too.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const std::optional<KQEditorOptions> options = KQEditorCommandLine::parse(arguments, &error);
    if (!options) {
        std::fprintf(stderr, "ovelin: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    if (options->isHelp) {
        std::fputs(KQEditorCommandLine::helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (options->isVersion) {
        std::printf("ovelin %s\n", OVELIN_VERSION);
        return 0;
    }

    QApplication application(argc, argv);
    KQSettings::nameApplication(QStringLiteral("ovelin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ovelin"));
    QApplication::setApplicationVersion(QStringLiteral(OVELIN_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("org.ovelin.Ovelin"));
    // Unlike help and version, this runs after QApplication is built, so it fails where no
    // platform plugin can start.
    if (options->isListProfiles) {
        for (const KQProfileEntry &entry : KQProfileLibrary::profiles(KQAppDelegate::profileLocations()))
            std::printf(
                "%s/%s\n", entry.group.toLocal8Bit().constData(), entry.name.toLocal8Bit().constData());
        return 0;
    }
    // A profile that is not there is a usage error, told before any window opens.
    if (!options->profile.isEmpty()
        && !KQProfileLibrary::findProfile(options->profile, KQAppDelegate::profileLocations(), &error)) {
        std::fprintf(stderr, "ovelin: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    // One editor per session: a second start hands its photos to the first.
    QStringList paths;
    // A relative path holds only for this process's working directory: "a.jpg" given in /photos
    // becomes "/photos/a.jpg".
    for (const QString &input : options->inputs)
        paths << QFileInfo(input).absoluteFilePath();
    // A profile given as a package folder is found the same from any editor.
    const QString profile = QFileInfo::exists(options->profile)
        ? QFileInfo(options->profile).absoluteFilePath()
        : options->profile;
    KQApplicationService service;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // Any result other than Taken goes straight on to a window here.
    if (service.registerOn(bus) == KQApplicationService::Registration::Taken) {
        if (KQApplicationService::forward(bus, paths, profile, &error))
            return 0;
        std::fprintf(stderr, "ovelin: the running editor does not answer (%s); opening another window\n",
            error.toLocal8Bit().constData());
    }

    KQAppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    delegate.window()->show();
    if (!delegate.openPhotos(paths, profile, &error)) {
        std::fprintf(stderr, "ovelin: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    // The service is declared before the delegate and so destroyed after it, which keeps this
    // pointer valid for the delegate's whole life.
    delegate.answer(&service);
    return application.exec();
}
