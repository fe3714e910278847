/*
 * Lays out a finished report as a window-modal dialog: bold title, counts, a read-only list of
 * details and an OK button. Everything is filled in once in the constructor, so a later change to
 * the report does not reach the sheet.
 */
#include "batch/ui/KQBatchSummarySheet.h"

#include "platform/KQLocalized.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

KQBatchSummarySheet::KQBatchSummarySheet(const KQBatchSummaryReport &report, QWidget *parent)
    : QDialog(parent)
    , m_details(new QPlainTextEdit(this))
{
    setWindowTitle(report.title);
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(480);
    // Escaped because the bold tag makes the label read its text as HTML.
    auto *title = new QLabel(QStringLiteral("<b>%1</b>").arg(report.title.toHtmlEscaped()), this);
    auto *counts = new QLabel(report.counts, this);
    counts->setWordWrap(true);
    m_details->setReadOnly(true);
    m_details->setPlainText(report.details.join(u'\n'));
    // Hidden when empty, so the layout gives it no room.
    m_details->setVisible(!report.details.isEmpty());
    // Room for the lines there are, up to a dozen; more scroll.
    const qsizetype lines = std::min<qsizetype>(report.details.size(), 12);
    // Three lines ask for four line heights plus 8 pixels, thirty lines for thirteen plus 8.
    m_details->setMinimumHeight(int(lines + 1) * m_details->fontMetrics().lineSpacing() + 8);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(counts);
    layout->addWidget(m_details, 1);
    layout->addWidget(buttons);
}

QString KQBatchSummarySheet::detailsText() const
{
    return m_details->toPlainText();
}
