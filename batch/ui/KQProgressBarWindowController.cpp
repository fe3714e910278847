/*
 * Shows how far a batch run has come and passes on the wish to cancel, without ever closing
 * itself. The bar's range carries its state: 0 to 0 is Qt's moving busy bar, anything else stands
 * still or shows progress. Whether the bar should be busy and whether the run is paused are kept
 * apart, so that a pause can stop the movement and its end can bring it back.
 */
#include "batch/ui/KQProgressBarWindowController.h"

#include "platform/KQLocalized.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

KQProgressBarWindowController::KQProgressBarWindowController(QWidget *parent)
    : QDialog(parent)
    , m_tip(new QLabel(this))
    , m_bar(new QProgressBar(this))
    , m_cancel(new QPushButton(KQLocalized::text("Cancel"), this))
{
    setWindowTitle(KQLocalized::text("Converting..."));
    // Not modal: a modal sheet would swallow the window's close button, which
    // must still reach the window's question; the window itself refuses any
    // other input while the run goes on.
    setWindowModality(Qt::NonModal);
    setMinimumWidth(420);
    m_bar->setTextVisible(false);
    auto *row = new QHBoxLayout;
    row->addWidget(m_bar, 1);
    row->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tip);
    layout->addLayout(row);
    // Keeps Enter from pressing Cancel by way of the dialog's automatic default button.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &KQProgressBarWindowController::cancelClicked);
}

void KQProgressBarWindowController::setTip(const QString &tip)
{
    if (!tip.isEmpty())
        m_tip->setText(tip);
}

QString KQProgressBarWindowController::tip() const
{
    return m_tip->text();
}

void KQProgressBarWindowController::setIndeterminate(bool indeterminate)
{
    m_isIndeterminate = indeterminate;
    // Only a busy bar needs a new range to stand still; one already showing thousandths keeps its
    // range and value through a pause.
    if (indeterminate && !m_isPaused)
        m_bar->setRange(0, 0);
    else if (m_bar->maximum() == 0)
        m_bar->setRange(0, 1);
}

void KQProgressBarWindowController::setPaused(bool paused)
{
    m_isPaused = paused;
    // Applies the remembered wish again: the busy bar stops on pause and moves again afterwards.
    setIndeterminate(m_isIndeterminate);
}

bool KQProgressBarWindowController::isAnimating() const
{
    return m_bar->maximum() == 0;
}

void KQProgressBarWindowController::setProgress(qint64 done, qint64 count)
{
    m_isIndeterminate = false;
    // QProgressBar counts in int: large batches are shown in thousandths.
    m_bar->setRange(0, 1000);
    // Multiplied as qint64 and narrowed only afterwards: 1 of 3 gives 333. A count of 0 gives 0
    // instead of dividing by it.
    m_bar->setValue(count > 0 ? int(1000 * done / count) : 0);
}

void KQProgressBarWindowController::setCanCancel(bool canCancel)
{
    m_cancel->setVisible(canCancel);
}

// Does not call QDialog::reject(), so Escape and the close button leave the dialog open. With
// Cancel hidden they do nothing at all.
void KQProgressBarWindowController::reject()
{
    if (m_cancel->isVisible())
        emit cancelClicked();
}
