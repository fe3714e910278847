/*
 * Turns an alert request into a Qt message box, either blocking in run() or window-modal in
 * open(), and reports the answer as an index into the request's buttons. Both share the code that
 * fills the box and the code that reads the answer. Both first look for a replacement presenter,
 * which then answers in place of the box.
 */
#include "platform/ui/KQAlert.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

KQAlert::Presenter &presenter()
{
    static KQAlert::Presenter replaced;
    return replaced;
}

// Fills box from request; returns its buttons in the request's order.
QList<QAbstractButton *> fill(QMessageBox &box, const KQAlertRequest &request)
{
    // The first button becomes the default and the last of several the escape button. With three
    // buttons, Escape therefore reports index 2.
    box.setIcon(request.style == KQAlertRequest::Style::Information ? QMessageBox::Information
                                                                    : QMessageBox::Warning);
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
    // The box needs both a text and a flag to start from; with either missing, none is shown and
    // nothing is written back.
    if (!request.checkBoxText.isEmpty() && request.checkBoxTicked) {
        auto *tick = new QCheckBox(request.checkBoxText, &box);
        tick->setChecked(*request.checkBoxTicked);
        box.setCheckBox(tick);
    }
    return made;
}

// The button pressed; the check box's state goes back to the request's flag.
int answerOf(const QMessageBox &box, const QList<QAbstractButton *> &made, const KQAlertRequest &request)
{
    if (box.checkBox() && request.checkBoxTicked)
        *request.checkBoxTicked = box.checkBox()->isChecked();
    // A button that isn't in the list, or none at all, gives -1, which is reported as 0.
    const int pressed = int(made.indexOf(box.clickedButton()));
    return pressed < 0 ? 0 : pressed;
}

} // namespace

int KQAlert::run(QWidget *parent, const KQAlertRequest &request)
{
    if (presenter())
        return presenter()(parent, request);

    QMessageBox box(parent);
    const QList<QAbstractButton *> made = fill(box, request);
    box.exec();
    return answerOf(box, made, request);
}

void KQAlert::open(QWidget *parent, const KQAlertRequest &request, std::function<void(int)> answered)
{
    if (presenter()) {
        // The presenter is looked up when the timer fires, not now. As parent is the timer's
        // context, its destruction before then drops the call.
        QTimer::singleShot(0, parent,
            [parent, request, answered = std::move(answered)] { answered(presenter()(parent, request)); });
        return;
    }
    auto *box = new QMessageBox(parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    const QList<QAbstractButton *> made = fill(*box, request);
    // The lambda copies the request because the caller's may be gone by the time the box finishes;
    // checkBoxTicked is copied as a pointer, so the write still reaches the caller's flag.
    QObject::connect(box, &QMessageBox::finished, box,
        [box, made, request, answered = std::move(answered)] { answered(answerOf(*box, made, request)); });
    box->open();
}

void KQAlert::setPresenter(Presenter replacement)
{
    presenter() = std::move(replacement);
}
