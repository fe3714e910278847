/*
 * Offers the font families and the faces of the one chosen, and sets the text's font from the two
 * boxes. A family picked refills the face box, starts with its regular face and applies both; a
 * face picked applies at once. In the other direction showText selects what the text uses, with
 * the boxes' signals blocked.
 */
#include "inspector/KQFontSection.h"

#include "inspector/KQFontFaces.h"
#include "platform/KQLocalized.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "text/KQText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

KQFontSection::KQFontSection(KQEditController *controller, QWidget *parent)
    : KQTextSection(controller, parent)
    , m_family(new QComboBox(this))
    , m_face(new QComboBox(this))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(KQLocalized::text("Font"), this), 0, 0);
    grid->addWidget(m_family, 0, 1);
    grid->addWidget(m_face, 1, 1);
    grid->setColumnStretch(1, 1);
    m_family->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_family->setMinimumContentsLength(10);
    m_face->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_face->setMinimumContentsLength(10);
    // Each family in its own face, so the list shows what it offers.
    for (const QString &family : KQFontFaces::families()) {
        m_family->addItem(family);
        QFont font(family);
        font.setPointSize(11);
        m_family->setItemData(m_family->count() - 1, font, Qt::FontRole);
    }
    // The signal activated comes only from the user's choice, not from setCurrentIndex, so
    // selecting the face below does not apply the font a second time.
    connect(m_family, &QComboBox::activated, this, [this] {
        const QString family = m_family->currentText();
        fillFaces(family);
        // A face that is not found gives −1, which max turns into the first entry.
        m_face->setCurrentIndex(std::max(0, m_face->findText(KQFontFaces::regularFace(family))));
        applyFont(family, m_face->currentText());
    });
    connect(m_face, &QComboBox::activated, this,
        [this] { applyFont(m_family->currentText(), m_face->currentText()); });
}

void KQFontSection::showText(const KQText &text)
{
    // The family the text names, when the list has it ("Monospace" stays
    // "Monospace"); else what is drawn, which for a profile's "Helvetica" is
    // what stands in for it.
    const QFont &font = text.fontDic().font;
    const QSignalBlocker familyBlocker(m_family);
    const QSignalBlocker faceBlocker(m_face);
    int index = m_family->findText(font.family(), Qt::MatchFixedString);
    const QString family = index >= 0 ? m_family->itemText(index) : KQFontFaces::drawnFamily(font);
    if (index < 0)
        index = m_family->findText(family, Qt::MatchFixedString);
    // A family still not in the list is added at its end, so that the box can name it; it stays
    // there for later texts.
    if (index < 0) {
        m_family->addItem(family);
        index = m_family->count() - 1;
    }
    m_family->setCurrentIndex(index);
    fillFaces(family);
    m_face->setCurrentIndex(
        std::max(0, m_face->findText(KQFontFaces::drawnFace(text.fontDic().font), Qt::MatchFixedString)));
}

void KQFontSection::fillFaces(const QString &family)
{
    // Blockers nest: when showText has already blocked this box, the end of this one leaves it
    // blocked.
    const QSignalBlocker blocker(m_face);
    m_face->clear();
    for (const QString &face : KQFontFaces::faces(family)) {
        m_face->addItem(face);
        QFont font = KQFontFaces::textFont(family, face);
        // The font from textFont is 36 points, too large for a list entry, so only its size is
        // changed.
        font.setPointSize(12);
        m_face->setItemData(m_face->count() - 1, font, Qt::FontRole);
    }
    m_face->setCurrentIndex(0);
}

void KQFontSection::applyFont(const QString &family, const QString &face)
{
    const QFont font = KQFontFaces::textFont(family, face);
    const bool edited = editText(KQLocalized::text("Change Font"),
        [font](KQText &text, const KQLayoutContext &context) { setTextFont(text, font, context); });
    // Without an edit nothing has moved, so the notifications about offset and alignment are not
    // posted.
    if (!edited)
        return;
    KQNotificationCenter &center = KQNotificationCenter::defaultCenter();
    center.post(KQNotification::UpdateOffset);
    center.post(KQNotification::UpdateWaterAlignment);
}
