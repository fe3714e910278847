// The main window's part of the batch run: the output sheet, the run's
// sheets and the preferences window.
#include "app/KQMainWindowController.h"
#include "app/KQPreferencesWindowController.h"
#include "batch/ui/KQBatchRunController.h"
#include "core/KQDataManager.h"
#include "import/ui/KQImportController.h"
#include "naming/ui/KQFormatWindowController.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "platform/KQSettings.h"

#include <QAction>

#include <algorithm>

void KQMainWindowController::setUpExport()
{
    // Made now: the output names answer "KQExportImageNames" from the start.
    m_formatSheet = new KQFormatWindowController(KQDataManager::dataManager(), KQSettings::shared(), this);
    m_batchRun = new KQBatchRunController(this);
    m_preferences = new KQPreferencesWindowController(m_batchRun->saveInfoSheet(), this);
    m_preferences->setWindowFlag(Qt::Window);

    connect(m_menus.exportPhotos, &QAction::triggered, m_formatSheet, &KQFormatWindowController::showSheet);
    KQNotificationCenter::defaultCenter().addObserver(
        KQNotification::OpenSavePanel, this, [this](const QVariant &) {
            if (m_formatSheet->outputSettings().isSavePhotos())
                m_batchRun->chooseFolder(m_formatSheet->outputSettings().outputFolder());
        });
    // A run from the window is made with the settings the sheet shows, as
    // ovelin-batch's with those of its options.
    m_batchRun->setSettingsSource([this] { return m_formatSheet->outputSettings().exportSettings(); });
    m_batchRun->setFoundInSource([this](const QString &file) {
        const KQImportController::FoundIn found = m_import->foundIn(file);
        return std::pair {found.subfolder, found.foundAs};
    });
    m_formatSheet->setPreview([this](const KQExportSettings &settings, const QString &folder) {
        return KQRunPreview::of(m_batchRun->jobFor(folder), settings.onExists);
    });
    m_formatSheet->setFolderImports([this] {
        const QList<KQImageBrowserItemPtr> items = KQDataManager::dataManager().items();
        return std::any_of(items.begin(), items.end(),
            [this](const KQImageBrowserItemPtr &item) { return item && m_import->isFromFolder(item->path); });
    });
    connect(m_batchRun, &KQBatchRunController::folderChosen, this,
        [this](const QString &folder) { m_formatSheet->chooseOutputFolder(folder); });
    connect(m_batchRun, &KQBatchRunController::folderChooserClosed, this,
        [this] { m_formatSheet->outputSettings().setSavePhotos(false); });
    connect(
        m_batchRun, &KQBatchRunController::runningChanged, this, &KQMainWindowController::setBatchRunning);

    connect(m_menus.preferences, &QAction::triggered, this, [this] {
        m_preferences->show();
        m_preferences->raise();
        m_preferences->activateWindow();
    });
    m_menus.preferences->setEnabled(true);
    // The labels under the canvas take the names the sheet has just computed.
    outputSizeOrNameChanged();
}
