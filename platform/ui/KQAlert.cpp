#include "platform/ui/KQAlert.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

namespace {

KQAlert::Presenter &presenter()
{
    static KQAlert::Presenter replaced;
    return replaced;
}

} // namespace

int KQAlert::run(QWidget *parent, const KQAlertRequest &request)
{
    if (presenter())
        return presenter()(parent, request);

    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setText(request.message);
    box.setInformativeText(request.informativeText);
    const QStringList buttons
        = request.buttons.isEmpty() ? QStringList {QMessageBox::tr("OK")} : request.buttons;
    QList<QAbstractButton *> made;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton *button
            = box.addButton(buttons[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
        if (i == 0)
            box.setDefaultButton(button);
        made << button;
    }
    if (buttons.size() > 1)
        box.setEscapeButton(made.last());
    if (!request.checkBoxText.isEmpty() && request.checkBoxTicked) {
        auto *tick = new QCheckBox(request.checkBoxText, &box);
        tick->setChecked(*request.checkBoxTicked);
        box.setCheckBox(tick);
    }
    box.exec();
    if (box.checkBox() && request.checkBoxTicked)
        *request.checkBoxTicked = box.checkBox()->isChecked();
    const int pressed = int(made.indexOf(box.clickedButton()));
    return pressed < 0 ? 0 : pressed;
}

void KQAlert::setPresenter(Presenter replacement)
{
    presenter() = std::move(replacement);
}
