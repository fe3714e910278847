/*
 * Builds a window-modal dialog around one text field and lets a subclass decide whether OK may
 * close it. Cancel rejects at once, while OK passes the typed text to the subclass's check first.
 */
#include "profiles/ui/KQProfileNameSheet.h"

#include "platform/KQLocalized.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

KQProfileNameSheet::KQProfileNameSheet(
    const QString &title, const QString &prompt, const QString &okTitle, QWidget *parent)
    : QDialog(parent)
    , m_name(new QLineEdit(this))
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    m_name->setMinimumWidth(320);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(KQLocalized::text("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton *ok = buttons->addButton(okTitle, QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    // Connected to confirm() instead of accept(), because accept() would close the sheet before
    // the name was checked.
    connect(buttons, &QDialogButtonBox::accepted, this, &KQProfileNameSheet::confirm);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(prompt, this));
    layout->addWidget(m_name);
    layout->addWidget(buttons);
}

QString KQProfileNameSheet::name() const
{
    return m_name->text();
}

void KQProfileNameSheet::confirm()
{
    // The name goes on as typed, without trimming.
    if (confirmName(name()))
        accept();
    else
        m_name->setFocus();
}
