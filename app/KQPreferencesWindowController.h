#pragma once

#include <QDialog>

class KQSaveInfoWindowController;
class QCheckBox;

// The preferences window: four check boxes over settings, three of them
// inverted. The first ("kShowSaveInfo") and the save information sheet's own
// box show one setting: checking one unchecks the other.
class KQPreferencesWindowController : public QDialog
{
    Q_OBJECT

public:
    // saveInfo may be null; it must outlive this window otherwise.
    explicit KQPreferencesWindowController(KQSaveInfoWindowController *saveInfo, QWidget *parent = nullptr);

    QCheckBox *showSaveInfoBox() const { return m_showSaveInfo; }
    QCheckBox *showRemoveProfileTipBox() const { return m_showRemoveProfileTip; }
    QCheckBox *showApplyProfileTipBox() const { return m_showApplyProfileTip; }
    QCheckBox *reopenPhotosBox() const { return m_reopenPhotos; }

    // "kShowSaveInfo", read and written; writing sets both boxes.
    bool remindSave() const;
    void setRemindSave(bool remind);

    // Every box shows its setting again.
    void readSettings();

protected:
    void showEvent(QShowEvent *event) override;

private:
    KQSaveInfoWindowController *m_saveInfo;
    QCheckBox *m_showSaveInfo;
    QCheckBox *m_showRemoveProfileTip;
    QCheckBox *m_showApplyProfileTip;
    QCheckBox *m_reopenPhotos;
};
