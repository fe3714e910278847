/*
 * Carries the words and field tokens of the box into the selected text and fills the fields in
 * from the photo on the canvas. Typing, inserting a field and choosing a format all end in fillIn,
 * which makes the edit and then tells the rest of the program. m_typingGesture ties a run of
 * typing together, and m_shownFormats remembers the token formats from before a menu changes them
 * in place.
 */
#include "inspector/KQTextContentSection.h"

#include "editor/KQEditController.h"
#include "inspector/KQFieldListPopup.h"
#include "naming/KQNameToken.h"
#include "naming/ui/KQTokenField.h"
#include "platform/KQLocalized.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "text/KQText.h"
#include "text/KQWildcard.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// The photo whose values the fields show: the one shown on the canvas.
KQPhotoPtr shownPhoto(const KQEditedLayout &layout, const KQLayoutContext &context)
{
    // value() gives a null photo for an index outside the list, as when there are no photos, where
    // at() would assert.
    return layout.photos().value(qsizetype(context.selectedPhoto));
}

} // namespace

KQTextContentSection::KQTextContentSection(KQEditController *controller, QWidget *parent)
    : KQTextSection(controller, parent)
    // A name field has nothing to choose; a date or time field its format.
    , m_box(new KQTokenField(
          {.isEditable = true,
              .offersMenu
              = [](const KQToken &token) { return dynamic_cast<const KQNameToken *>(&token) == nullptr; },
              .keepsLineBreaks = true},
          this))
    , m_fieldButton(new QToolButton(this))
    , m_fieldList(new KQFieldListPopup(this))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(KQLocalized::text("Text"), this), 0, 0, 1, 2);
    grid->addWidget(m_box, 1, 0);
    grid->addWidget(m_fieldButton, 1, 1, Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    m_box->setToolTip(KQLocalized::text("TextBoxTip"));
    m_fieldButton->setText(QStringLiteral("+"));
    m_fieldButton->setToolTip(KQLocalized::text("InsertFieldTip"));

    connect(m_box, &KQTokenField::piecesChanged, this, [this] {
        // The first change of a run takes the id and later ones reuse it, until showText or the
        // loss of focus sets it back to 0.
        if (m_typingGesture == 0)
            m_typingGesture = newGestureId();
        piecesEdited(m_typingGesture);
    });
    connect(m_fieldButton, &QToolButton::clicked, this, [this] {
        const KQEditedLayout layout = this->controller()->layout();
        // Values are looked up at the click, so the list matches the photo shown now.
        m_fieldList->showValues(shownPhoto(layout, layout.context()).get());
        m_fieldList->popUp(m_fieldButton);
    });
    connect(m_fieldList, &KQFieldListPopup::rowChosen, this, &KQTextContentSection::insertField);
    // A run of typing ends when the box loses the focus.
    m_box->installEventFilter(this);
}

void KQTextContentSection::showText(const KQText &text)
{
    m_box->setPieces(text.textArray());
    m_shownFormats = formatsOf(text.textArray());
    m_typingGesture = 0;
}

// Keeps the token's pointer beside copies of its index and name, so that apply can write them back
// into the same token later. Pieces that are not tokens, and null tokens, are passed over.
QList<KQTextContentSection::Format> KQTextContentSection::formatsOf(const KQTokenPieces &pieces)
{
    QList<Format> formats;
    for (const KQTokenPiece &piece : pieces) {
        if (const auto *token = std::get_if<KQTokenPtr>(&piece); token && *token)
            formats.append({*token, (*token)->index(), (*token)->showName()});
    }
    return formats;
}

void KQTextContentSection::apply(const QList<Format> &formats)
{
    for (const Format &format : formats) {
        format.token->setIndex(format.index);
        format.token->setShowName(format.showName);
    }
}

void KQTextContentSection::formatChosen()
{
    if (!text())
        return;
    // The edit starts from the formats the text had, and makes the new ones.
    const QList<Format> chosen = formatsOf(m_box->pieces());
    // The chosen formats must be copied before this line overwrites the tokens. If a menu took a
    // token's index from 2 to 5, chosen holds 5, the token goes back to 2, and the edit then
    // starts from 2 and makes it 5.
    apply(m_shownFormats);
    fillIn(KQLocalized::text("Change Field Format"), 0, chosen);
}

void KQTextContentSection::piecesEdited(int gestureId)
{
    fillIn(KQLocalized::text("Edit Text"), gestureId, formatsOf(m_box->pieces()));
}

void KQTextContentSection::fillIn(const QString &name, int gestureId, const QList<Format> &formats)
{
    const KQEditedLayout layout = controller()->layout();
    const KQTokenPieces pieces = m_box->pieces();
    const bool edited = editText(
        name,
        [layout, pieces, formats](KQText &text, const KQLayoutContext &context) {
            // Formats go in first because the text is filled in from the tokens, and the refit
            // comes last because it must measure the new words.
            apply(formats);
            text.updateTextString(shownPhoto(layout, context), pieces, false);
            KQEditText::refit(text, context);
        },
        gestureId);
    // Taken again from the text even when nothing changed, so the next formatChosen starts from
    // what the text now holds.
    m_shownFormats = formatsOf(text() ? text()->textArray() : KQTokenPieces());
    if (!edited)
        return;
    KQNotificationCenter &center = KQNotificationCenter::defaultCenter();
    // Posted after the edit, as the refit may have changed the frame; KQPositionSection rereads
    // its offsets on UpdateOffset.
    center.post(KQNotification::TextDidProcessEditing, QVariant::fromValue(KQOverlayPtr(text())));
    center.post(KQNotification::UpdateOffset);
}

void KQTextContentSection::insertField(int row)
{
    KQTokenPieces pieces = m_box->pieces();
    // A row that cannot be inserted leaves the box and the text untouched.
    if (!KQInsertWildcard(pieces, row))
        return;
    m_box->setPieces(pieces);
    // Gesture 0 instead of m_typingGesture keeps the inserted field out of the typing run.
    piecesEdited(0);
    m_box->setFocus();
}

bool KQTextContentSection::eventFilter(QObject *watched, QEvent *event)
{
    // The next change in the box then takes a fresh id. The event itself is passed on to the base
    // class.
    if (watched == m_box && event->type() == QEvent::FocusOut)
        m_typingGesture = 0;
    return KQTextSection::eventFilter(watched, event);
}
