#pragma once

#include "app/KQAppInformation.h"
#include "app/KQEditorCommandLine.h"
#include "profiles/KQProfileLibrary.h"
#include "profiles/KQProfilePackage.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

class KQApplicationService;
class KQMainWindowController;
class KQSessionKeeper;

// Starts the editor: writes the start-up settings, builds the main window,
// sets the View menu from the settings and answers the application's items
// (links, snapping toggles, the auxiliary line, About). Owns the window.
class KQAppDelegate : public QObject
{
    Q_OBJECT

public:
    // Opens a link with the desktop's default handler; false when it cannot.
    using LinkOpener = std::function<bool(const QUrl &)>;

    // Writes the start-up settings (KQSettings::writeStartValues).
    explicit KQAppDelegate(
        KQAppInformation information = KQAppInformation::installed(), QObject *parent = nullptr);
    ~KQAppDelegate() override;

    // Builds the window and its menus' states (not shown yet).
    void applicationDidFinishLaunching();
    KQMainWindowController *window() const { return m_window.get(); }

    // Restores the last session (its photos only when inputs is empty and
    // the preference allows), then keeps it from now on. Starts importing
    // the photos and folders (the first is shown as soon as
    // it is in, the last at the end) and applies the profile when the import
    // has ended. False, with the reason in *error, when the profile cannot
    // be found; a profile that cannot be read is told in an alert.
    bool openPhotos(const QStringList &inputs, const QString &profile, QString *error);

    // Answers the desktop's requests to this editor (another `ovelin` start,
    // "Open With"): brings the window to the front and opens the photos and
    // profile as openPhotos does, telling a failure on the standard error.
    void answer(KQApplicationService *service);

    // The built-in profiles and stickers, in the first of
    // KQResourceFolderCandidates that holds them.
    static KQProfileLocations profileLocations();

    // Opens the link under key ("HelpURL", "SupportURL", …); shows the
    // "FailedOpenURL" alert when it is missing, malformed or cannot be opened.
    void openLink(const QString &key);
    void setLinkOpener(LinkOpener opener) { m_openLink = std::move(opener); }

    // The View menu's toggles: flip and store the setting.
    void autoSnapAction();
    void autoSnapToPhotoAction();
    void autoSnapToObjectsAction();
    // "Show Auxiliary Line" ↔ "Hide Auxiliary Line", and the setting with it.
    void auxiliaryLine();

    // After the save information sheet closed: every eleventh time, asks for
    // a rating ("RateNow" opens the rating page, else the home page).
    void ratePrompt();

    // The session file in the settings folder.
    static QString sessionPath();
    KQSessionKeeper *sessionKeeper() const { return m_session.get(); }

private:
    void applyProfile(const KQProfileEntry &entry);
    void connectMenus();
    void showAbout();

    KQAppInformation m_information;
    std::unique_ptr<KQMainWindowController> m_window;
    LinkOpener m_openLink;
    // Goes first: it writes what the window shows.
    std::unique_ptr<KQSessionKeeper> m_session;
};
