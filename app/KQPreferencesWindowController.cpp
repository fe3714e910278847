/*
 * Shows four settings as check boxes and writes a setting as soon as the user clicks its box, so
 * there is nothing to confirm on closing. Writing hangs on the clicked signal, which setChecked
 * does not emit; that lets readSettings and the save sheet's signal update the boxes without
 * storing anything. The settings are the one source of truth, read in the constructor and again at
 * each showing.
 */
#include "app/KQPreferencesWindowController.h"

#include "batch/ui/KQSaveInfoWindowController.h"
#include "platform/KQLocalized.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

KQPreferencesWindowController::KQPreferencesWindowController(
    KQSaveInfoWindowController *saveInfo, QWidget *parent)
    : QDialog(parent)
    , m_saveInfo(saveInfo)
    , m_showSaveInfo(new QCheckBox(KQLocalized::text("PreferencesShowSaveInfo"), this))
    , m_showRemoveProfileTip(new QCheckBox(KQLocalized::text("PreferencesNoRemoveProfileTip"), this))
    , m_showApplyProfileTip(new QCheckBox(KQLocalized::text("PreferencesNoApplyProfileTip"), this))
    , m_reopenPhotos(new QCheckBox(KQLocalized::text("PreferencesReopenPhotos"), this))
{
    setWindowTitle(KQLocalized::text("Preferences"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it arrives as rejected. The window is hidden, not
    // destroyed, and can be shown again.
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::hide);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_showSaveInfo);
    layout->addWidget(m_showRemoveProfileTip);
    layout->addWidget(m_showApplyProfileTip);
    layout->addWidget(m_reopenPhotos);
    layout->addStretch();
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The box is not inverted, so the clicked state is passed on as it is, and setRemindSave also
    // brings the save sheet's box in line.
    connect(m_showSaveInfo, &QCheckBox::clicked, this, &KQPreferencesWindowController::setRemindSave);
    // The two profile boxes say "do not …": their settings are the opposite.
    connect(m_showRemoveProfileTip, &QCheckBox::clicked, this, [](bool checked) {
        KQSettings::shared().setValue(KQSettingKeys::ShowRemoveProfileTip, !checked);
        KQSettings::shared().sync();
    });
    connect(m_showApplyProfileTip, &QCheckBox::clicked, this,
        [](bool checked) { KQSettings::shared().setValue(KQSettingKeys::ShowApplyProfileTip, !checked); });
    // Inverted as well: checking "reopen" stores false for forgetting the photos.
    connect(m_reopenPhotos, &QCheckBox::clicked, this,
        [](bool checked) { KQSettings::shared().setValue(KQSettingKeys::ForgetSessionPhotos, !checked); });
    // The other direction of the pair: a change in the save sheet moves this box. No clicked
    // signal follows, so the two boxes cannot call each other in a circle.
    if (m_saveInfo)
        connect(m_saveInfo, &KQSaveInfoWindowController::showAgainChanged, m_showSaveInfo,
            &QCheckBox::setChecked);
    readSettings();
}

bool KQPreferencesWindowController::remindSave() const
{
    return KQSettings::shared().boolValue(KQSettingKeys::ShowSaveInfo);
}

// Stores the value before touching the boxes. For a click the first box already has this state and
// setChecked changes nothing; for a call from code it is what moves the box. The sheet's box says
// the opposite, so remind = true unchecks it.
void KQPreferencesWindowController::setRemindSave(bool remind)
{
    KQSettings &settings = KQSettings::shared();
    settings.setValue(KQSettingKeys::ShowSaveInfo, remind);
    settings.sync();
    m_showSaveInfo->setChecked(remind);
    if (m_saveInfo)
        m_saveInfo->setDontShowChecked(!remind);
}

void KQPreferencesWindowController::readSettings()
{
    const KQSettings &settings = KQSettings::shared();
    m_showSaveInfo->setChecked(settings.boolValue(KQSettingKeys::ShowSaveInfo));
    m_showRemoveProfileTip->setChecked(!settings.boolValue(KQSettingKeys::ShowRemoveProfileTip));
    m_showApplyProfileTip->setChecked(!settings.boolValue(KQSettingKeys::ShowApplyProfileTip));
    m_reopenPhotos->setChecked(!settings.boolValue(KQSettingKeys::ForgetSessionPhotos));
}

void KQPreferencesWindowController::showEvent(QShowEvent *event)
{
    // Other windows change these settings too (the library's "don't show again").
    readSettings();
    QDialog::showEvent(event);
}
