/*
 * Shows a load's progress over the window, driven from outside in the order begin, setProgress,
 * end. begin only starts a one-shot timer that opens the sheet, so a run that ends sooner stays
 * unseen. Cancelling goes through reject, which signals the request and leaves hiding to end.
 */
#include "import/ui/KQProcessingSheet.h"

#include "import/KQImportTexts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Loads shorter than this show no sheet at all.
constexpr int showDelayMs = 300;
} // namespace

KQProcessingSheet::KQProcessingSheet(QWidget *window)
    : QDialog(window, Qt::Sheet)
    , m_title(new QLabel(this))
    , m_text(new QLabel(this))
    , m_progress(new QProgressBar(this))
    , m_showTimer(new QTimer(this))
{
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(420);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    // Long paths are cut in the middle, keeping the file name in sight.
    m_text->setMinimumWidth(380);
    m_text->setTextFormat(Qt::PlainText);
    m_progress->setTextVisible(false);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *cancel = buttons->addButton(KQImportText("Cancel"), QDialogButtonBox::RejectRole);
    connect(cancel, &QPushButton::clicked, this, &KQProcessingSheet::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_text);
    layout->addWidget(m_progress);
    layout->addWidget(buttons);

    m_showTimer->setSingleShot(true);
    connect(m_showTimer, &QTimer::timeout, this, &QDialog::show);
}

void KQProcessingSheet::begin(const QString &title, int fileCount)
{
    m_title->setText(title);
    m_text->clear();
    // A negative count is taken as 0, which gives the busy bar instead of an invalid range.
    m_progress->setRange(0, std::max(0, fileCount));
    m_progress->setValue(0);
    if (!isVisible())
        m_showTimer->start(showDelayMs);
}

void KQProcessingSheet::setProgress(const QString &text, int filesDone)
{
    const QFontMetrics metrics(m_text->font());
    m_text->setText(metrics.elidedText(text, Qt::ElideMiddle, m_text->width()));
    m_text->setToolTip(text);
    // The label holds only the shortened line, so the whole text is kept here for text() to
    // return.
    m_text->setProperty("fullText", text);
    // The busy range 0 to 0 has no position to set; otherwise 7 done of 5 shows as 5.
    if (m_progress->maximum() > 0)
        m_progress->setValue(std::clamp(filesDone, 0, m_progress->maximum()));
}

void KQProcessingSheet::end()
{
    // A timer still pending would otherwise open the sheet after the run is over.
    m_showTimer->stop();
    hide();
}

QString KQProcessingSheet::text() const
{
    return m_text->property("fullText").toString();
}

int KQProcessingSheet::filesDone() const
{
    return m_progress->value();
}

void KQProcessingSheet::reject()
{
    emit cancelRequested();
}
