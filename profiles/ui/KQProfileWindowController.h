#pragma once

#include "profiles/ui/KQProfileLibraryModel.h"

#include <QDialog>
#include <QList>

class KQProfileImageBrowserView;
class KQThumbnailModel;
class QLabel;
class QListWidget;
class QScrollArea;
class QSlider;
class QVBoxLayout;

// The profile library, a sheet over the main window: the group list, the
// previews of the chosen group (each group under its header in "All"), the
// zoom slider, and Apply and Cancel. Choosing a profile (Apply or a double
// click) closes the sheet and posts "KQApplyProfile"; the main window reads
// profilePath(). User profiles can be deleted (badge, menu) and renamed
// (menu). A thin view over KQProfileLibraryModel.
class KQProfileWindowController : public QDialog
{
    Q_OBJECT

public:
    explicit KQProfileWindowController(KQProfileLocations locations, QWidget *parent = nullptr);
    ~KQProfileWindowController() override;

    // Shows the sheet window-modal on its parent, "All" selected.
    void openSheet();

    // The preview of the selected profile; empty when none is selected.
    QString profilePath() const;
    // The selected profile, if any.
    std::optional<KQProfileEntry> selectedProfile() const;
    // Whether the sheet was last closed by choosing a profile.
    bool isSelectedProfile() const { return m_isSelectedProfile; }

    const KQProfileLibraryModel &model() const { return m_model; }
    QListWidget *groupList() const { return m_groupList; }
    // The grids of the sections shown, in order, and their headers (null
    // outside "All").
    const QList<KQProfileImageBrowserView *> &grids() const { return m_grids; }
    QLabel *headerOf(int section) const { return m_headers.value(section); }
    QSlider *zoomSlider() const { return m_zoomSlider; }

    // Selects the profile at index of the grid order.
    void selectProfile(int index);
    // The library's actions.
    void choose();
    void cancel();
    // On the selected user profile: the rename sheet, or the question and
    // the removal.
    void renameSelected();
    void deleteSelected();
    // The grid's cells follow the slider (0 … 1, "TemplateZoom" at opening).
    void setZoom(double zoom);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void layOutSections();
    void gridSelectionChanged(KQProfileImageBrowserView *grid, int row);
    void showMenu(const QPoint &globalPos);
    // The profile at row of grid, in the grid order across sections.
    int indexOf(const KQProfileImageBrowserView *grid, int row) const;

    KQProfileLibraryModel m_model;
    QListWidget *m_groupList = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_sectionsPage = nullptr;
    QVBoxLayout *m_sectionsLayout = nullptr;
    QSlider *m_zoomSlider = nullptr;
    QList<KQProfileImageBrowserView *> m_grids;
    QList<QLabel *> m_headers;
    int m_selected = -1;
    double m_zoom = 0.7;
    bool m_isSelectedProfile = false;
};
