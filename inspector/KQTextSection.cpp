/*
 * Tracks the one selected text and sends edits of it down a single path. showSelection stores the
 * text and fills the controls; a control's change calls editText, which builds an operation and
 * has the controller perform it. Two flags break the loops: m_isFilling makes editText refuse
 * changes set off by a fill, and m_isEditing stops showSelection from refilling controls in the
 * middle of the section's own edit.
 */
#include "inspector/KQTextSection.h"

#include "editor/KQEditController.h"
#include "editor/operations/KQEditHistory.h"
#include "inspector/KQValueControl.h"
#include "text/KQText.h"

#include <utility>

bool KQTextSection::showSelection(const QList<KQOverlayPtr> &selection)
{
    auto text = selection.size() == 1 ? std::dynamic_pointer_cast<KQText>(selection.first()) : nullptr;
    if (!text || !appliesTo(*text)) {
        m_text.reset();
        return false;
    }
    m_text = text;
    if (!m_isEditing) {
        m_isFilling = true;
        showText(*text);
        m_isFilling = false;
    }
    return true;
}

void KQTextSection::setTextStyle(KQText &text, const KQTextStyle &style)
{
    text.setFontDic(style);
    text.textStorage().setAttributes(style);
}

void KQTextSection::setTextFont(KQText &text, const QFont &font, const KQLayoutContext &context)
{
    // Starting from a copy of the current style keeps its other attributes; only the font is
    // replaced.
    KQTextStyle style = text.fontDic();
    style.font = font;
    setTextStyle(text, style);
    KQEditText::refit(text, context);
}

bool KQTextSection::editText(const QString &name, const KQEditText::Change &change, int gestureId)
{
    if (!m_text || m_isFilling)
        return false;
    KQOperation *operation = KQEditText::edit(controller()->layout(), name, m_text, change, gestureId);
    if (!operation)
        return false;
    m_isEditing = true;
    controller()->perform(operation);
    m_isEditing = false;
    // Performing the operation can lead back to showSelection, which may have reset m_text, so it
    // is tested again here.
    if (m_text && refillsAfterOwnEdit()) {
        m_isFilling = true;
        showText(*m_text);
        m_isFilling = false;
    }
    return true;
}

int KQTextSection::gestureOf(const KQValueControl *control)
{
    const bool isDrag = control->isDragging();
    if (!isDrag && !control->field()->hasFocus()) {
        // Forgetting the control makes the next drag or typing draw a fresh id, even on the same
        // control.
        m_gestureControl = nullptr;
        return 0;
    }
    if (m_gestureControl != control || m_gestureIsDrag != isDrag) {
        m_gestureControl = control;
        m_gestureIsDrag = isDrag;
        m_gesture = newGestureId();
    }
    return m_gesture;
}

int KQTextSection::newGestureId()
{
    return controller()->history().newGestureId();
}
