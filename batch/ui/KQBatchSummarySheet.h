#pragma once

#include "batch/ui/KQBatchSummaryReport.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;

// Tells how a batch run went when it did not simply write every photo:
// the counts, then every photo skipped, failed or warned about, with why.
class KQBatchSummarySheet : public QDialog
{
    Q_OBJECT

public:
    explicit KQBatchSummarySheet(const KQBatchSummaryReport &report, QWidget *parent = nullptr);

    QString detailsText() const;

private:
    QPlainTextEdit *m_details;
};
