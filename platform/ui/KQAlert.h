#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// A modal alert: a message, an informative text and up to three buttons, the
// first of them the default.
struct KQAlertRequest
{
    QString message;
    QString informativeText;
    QStringList buttons; // none: one "OK"
    // A check box under the texts ("don't show again"), none when empty. Its
    // state is read from and written back to *checkBoxTicked (given with it).
    QString checkBoxText {};
    bool *checkBoxTicked = nullptr;
    // The icon: a warning, or the information sign of a question that warns
    // of nothing (the rate prompt, a link that did not open).
    enum class Style { Warning, Information };
    Style style = Style::Warning;
};

// Shows alerts. Tests put a presenter in place that records the request and
// answers at once, since a modal alert would wait for a click.
class KQAlert
{
public:
    using Presenter = std::function<int(QWidget *parent, const KQAlertRequest &request)>;

    // Shows request over parent and returns the index of the button pressed
    // (0 when the alert was closed otherwise).
    static int run(QWidget *parent, const KQAlertRequest &request);
    // Shows request as a window-modal sheet over parent without waiting:
    // answered gets the index of the button pressed, later, from the event
    // loop (a presenter in place answers on the next turn of the loop). A
    // checkBoxTicked must live until then.
    static void open(QWidget *parent, const KQAlertRequest &request, std::function<void(int)> answered);
    // Replaces the message box; an empty presenter brings it back.
    static void setPresenter(Presenter presenter);
};
