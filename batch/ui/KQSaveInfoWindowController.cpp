/*
 * Tells the user where a run's files went and offers to show the first one in the file manager.
 * The caller sets the path and then calls showSheet(); each way of closing ends in okClick() or
 * cancelClick(), which hide the sheet before they emit closed(). The check box works on its own: a
 * click stores the setting at once, whichever button follows. The function that reveals the file
 * is held in a member, so that it can be replaced.
 */
#include "batch/ui/KQSaveInfoWindowController.h"

#include "batch/ui/KQFileManagerReveal.h"
#include "platform/KQLocalized.h"
#include "platform/KQSettingKeys.h"
#include "platform/KQSettings.h"
#include "platform/ui/KQAlert.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

KQSaveInfoWindowController::KQSaveInfoWindowController(QWidget *parent)
    : QDialog(parent)
    , m_text(new QLabel(this))
    , m_dontShow(new QCheckBox(KQLocalized::text("DonotShowSaveInfoAgain"), this))
    , m_showInFolder(new QPushButton(KQLocalized::text("ShowInFolder"), this))
    , m_close(new QPushButton(KQLocalized::text("Close"), this))
    , m_reveal(&KQFileManagerReveal::reveal)
{
    setWindowTitle(KQLocalized::text("SaveInfoTitle"));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(440);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_dontShow);
    buttons->addStretch();
    buttons->addWidget(m_close);
    buttons->addWidget(m_showInFolder);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    m_showInFolder->setDefault(true);
    m_close->setAutoDefault(false);
    connect(m_showInFolder, &QPushButton::clicked, this, &KQSaveInfoWindowController::okClick);
    connect(m_close, &QPushButton::clicked, this, &KQSaveInfoWindowController::cancelClick);
    connect(m_dontShow, &QCheckBox::clicked, this, &KQSaveInfoWindowController::dontShowClick);
}

void KQSaveInfoWindowController::setPath(const QString &path)
{
    m_path = path;
    // Only the folder is shown, while m_path keeps the whole file name for the reveal: "/a/b.jpg"
    // reads as "/a".
    m_text->setText(
        KQLocalized::text("SaveInfo").arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
}

void KQSaveInfoWindowController::showSheet()
{
    setDontShowChecked(false);
    open();
}

void KQSaveInfoWindowController::setDontShowChecked(bool checked)
{
    // setChecked() emits toggled() but not clicked(), so dontShowClick() would not run in any
    // case; the blocker also silences toggled() for others that hold the box.
    const QSignalBlocker quiet(m_dontShow);
    m_dontShow->setChecked(checked);
}

void KQSaveInfoWindowController::okClick()
{
    // Done while the sheet is still open, since the alert takes it as its parent. A failure is
    // reported, and the sheet closes all the same.
    if (!m_reveal(m_path))
        KQAlert::run(this,
            {.message = KQLocalized::text("FailedShowFile") + QDir::toNativeSeparators(m_path),
                .informativeText = {},
                .buttons = {KQLocalized::text("OK")}});
    QDialog::accept();
    emit closed();
}

void KQSaveInfoWindowController::cancelClick()
{
    // Must name the base class: a plain reject() would call the override below, which calls this
    // method again without end.
    QDialog::reject();
    emit closed();
}

// Escape and the window's close button arrive here, so closed() is emitted for them too.
void KQSaveInfoWindowController::reject()
{
    cancelClick();
}

void KQSaveInfoWindowController::dontShowClick()
{
    // The setting has the opposite sense of the box: a checked box stores false.
    const bool showAgain = !m_dontShow->isChecked();
    KQSettings &settings = KQSettings::shared();
    settings.setValue(KQSettingKeys::ShowSaveInfo, showAgain);
    settings.sync();
    emit showAgainChanged(showAgain);
}
