#include "app/KQStartView.h"

#include "platform/ui/KQLocalized.h"

#include <QLabel>
#include <QVBoxLayout>

KQStartView::KQStartView(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    auto *title = new QLabel(KQLocalized::text("StartViewTitle"));
    QFont large = title->font();
    large.setPointSizeF(large.pointSizeF() * 1.8);
    large.setBold(true);
    title->setFont(large);
    title->setAlignment(Qt::AlignCenter);
    auto *text = new QLabel(KQLocalized::text("StartViewText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addStretch();
}
