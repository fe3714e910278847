#include "import/ui/KQImportController.h"

#include "core/KQDataManager.h"
#include "core/KQOverlayManager.h"
#include "import/KQImportDelegate.h"
#include "import/KQPhotoImporter.h"

class KQImportController::Delegate : public KQImportDelegate
{
};

KQImportController::KQImportController(QWidget *window)
    : KQImportController(window, KQDataManager::dataManager(), KQOverlayManager::overlayManager())
{
}

KQImportController::KQImportController(QWidget *window, KQDataManager &data, KQOverlayManager &overlays)
    : QObject(nullptr)
    , m_window(window)
    , m_data(data)
    , m_overlays(overlays)
    , m_delegate(std::make_unique<Delegate>())
    , m_importer(std::make_unique<KQPhotoImporter>(data, overlays, m_delegate.get()))
{
}

KQImportController::~KQImportController() = default;

void KQImportController::setPhotoStrip(KQPhotoStrip *strip) { m_strip = strip; }
KQPhotoImporter &KQImportController::importer() { return *m_importer; }
bool KQImportController::isImporting() const { return m_importer->isRunning(); }
void KQImportController::openPhotos() {}
void KQImportController::addFolder() {}
void KQImportController::importPaths(const QStringList &paths) {}
void KQImportController::insertPaths(const QStringList &paths, int index) {}
void KQImportController::removeSelected() {}
void KQImportController::removeAll() {}
void KQImportController::cancelImport() { m_importer->cancel(); }
