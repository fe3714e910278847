#pragma once

#include "editor/operations/KQEditText.h"
#include "inspector/KQInspectorSection.h"

#include <memory>

class KQText;
class KQValueControl;

// A section that edits the one text selected: it applies when exactly one
// watermark is selected and it is a text (appliesTo may narrow that), shows
// it in showText, and edits it as undoable steps through editText. While its
// own edit goes through, the refresh it causes leaves the section's controls
// alone (a field being typed in keeps its caret).
class KQTextSection : public KQInspectorSection
{
    Q_OBJECT

public:
    using KQInspectorSection::KQInspectorSection;

    bool showSelection(const QList<KQOverlayPtr> &selection) final;
    // A text's look and words; its place is the position sections'.
    KQOverlaysChange::Kinds shownKinds() const override
    {
        return KQOverlaysChange::Look | KQOverlaysChange::Content;
    }

    // The text shown; null when the section does not apply.
    std::shared_ptr<KQText> text() const { return m_text; }

    // The style set over the whole text: into fontDic and onto every run.
    static void setTextStyle(KQText &text, const KQTextStyle &style);
    // A new font over the whole text; the frame is refitted to it, its
    // height (the text's size on the photo) kept.
    static void setTextFont(KQText &text, const QFont &font, const KQLayoutContext &context);

protected:
    virtual bool appliesTo(const KQText &) const { return true; }
    // Fills the controls from text; isFilling() is true meanwhile.
    virtual void showText(const KQText &text) = 0;
    bool isFilling() const { return m_isFilling; }
    // Whether the controls are filled again after the section's own edit (a
    // text box being typed in is not: it would lose its caret).
    virtual bool refillsAfterOwnEdit() const { return true; }

    // One edit of the text shown as an undoable step named name; false when
    // it changed nothing (or no text is shown).
    bool editText(const QString &name, const KQEditText::Change &change, int gestureId = 0);
    // The gesture of control's edit: one slider drag, or one run of typing
    // and stepping in its field while it keeps the focus, is one undo step.
    int gestureOf(const KQValueControl *control);
    // A fresh gesture id (a run of typing).
    int newGestureId();

private:
    std::shared_ptr<KQText> m_text;
    bool m_isFilling = false;
    bool m_isEditing = false;
    const KQValueControl *m_gestureControl = nullptr;
    bool m_gestureIsDrag = false;
    int m_gesture = 0;
};
