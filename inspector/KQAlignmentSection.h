#pragma once

#include "inspector/KQTextSection.h"

class QToolButton;

// The paragraph alignment of a text's lines: left, centre, right.
class KQAlignmentSection : public KQTextSection
{
    Q_OBJECT

public:
    explicit KQAlignmentSection(KQEditController *controller, QWidget *parent = nullptr);

    // Segment 0 left, 1 centre, 2 right.
    QToolButton *segment(int index) const { return m_segments[index]; }

protected:
    void showText(const KQText &text) override;

private:
    QToolButton *m_segments[3];
};
