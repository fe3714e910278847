/*
 * Edits a text's colour, its automatic dark colour and five styles, and shows them for the current
 * text. Colour and style changes go through the base class's editText, whose callback takes a copy
 * of the text's style, changes it and hands it back by setTextStyle, or by setTextFont for bold
 * and italic, which swap the font face. showText goes the other way and blocks the check box and
 * the style buttons, because they report toggled for changes made by code too and would otherwise
 * turn showing into editing.
 */
#include "inspector/KQColorStyleSection.h"

#include "inspector/KQColorWell.h"
#include "inspector/KQFontFaces.h"
#include "platform/KQLocalized.h"
#include "platform/KQNotificationCenter.h"
#include "platform/KQNotificationNames.h"
#include "text/KQText.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// What the outline style draws: hollow letters, 3 percent of the point size wide.
constexpr double OutlineWidth = 3;

// The colour the text draws with (black when it has none).
QColor foregroundOf(const KQTextStyle &style)
{
    // A default QColor is invalid, which is how a style without a colour is recognised.
    return style.foregroundColor.isValid() ? style.foregroundColor : QColor(Qt::black);
}

// Underline, strikethrough and outline take the text's colour.
void colorDecorations(KQTextStyle &style)
{
    const QColor color = foregroundOf(style);
    style.underlineColor = color;
    style.strikethroughColor = color;
    style.strokeColor = color;
}

} // namespace

KQColorStyleSection::KQColorStyleSection(KQEditController *controller, QWidget *parent)
    : KQTextSection(controller, parent)
    , m_color(new KQColorWell(true, this))
    , m_automatic(new QCheckBox(KQLocalized::text("Automatic"), this))
    , m_darkColor(new KQColorWell(true, this))
{
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(KQLocalized::text("Color"), this));
    row->addWidget(m_color);
    row->addStretch(1);
    m_color->setToolTip(KQLocalized::text("Color"));
    auto *automaticRow = new QHBoxLayout;
    automaticRow->addWidget(m_automatic);
    automaticRow->addWidget(m_darkColor);
    automaticRow->addStretch(1);
    m_automatic->setToolTip(
        KQLocalized::text("Each photo takes the colour or the dark colour, whichever reads on it"));
    m_darkColor->setToolTip(KQLocalized::text("Dark Color"));
    rows->addLayout(row);
    rows->addLayout(automaticRow);
    static const char *const titles[StyleCount] = {"B", "I", "U", "S", "O"};
    static const char *const tips[StyleCount] = {"Bold", "Italic", "Underline", "Strikethrough", "Outline"};
    // The tables of titles, tips, states and names all follow the order of Style, so a new style
    // needs an entry in each and a branch in styleToggled.
    for (int style = 0; style < StyleCount; ++style) {
        auto *button = new QToolButton(this);
        button->setText(QString::fromLatin1(titles[style]));
        button->setToolTip(KQLocalized::text(tips[style]));
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setFixedWidth(26);
        QFont font = button->font();
        // Each button wears its own style; Outline matches none of these four and keeps the plain
        // font.
        font.setBold(style == Bold);
        font.setItalic(style == Italic);
        font.setUnderline(style == Underline);
        font.setStrikeOut(style == Strikethrough);
        button->setFont(font);
        row->addWidget(button);
        m_styles[style] = button;
        connect(
            button, &QToolButton::toggled, this, [this, style](bool on) { styleToggled(Style(style), on); });
    }
    connect(m_automatic, &QCheckBox::toggled, this, [this](bool on) {
        editText(KQLocalized::text("Automatic Color"),
            [on](KQText &text, const KQLayoutContext &) { text.setAutoColor(on); });
        m_darkColor->setEnabled(on);
    });
    connect(m_darkColor, &KQColorWell::colorChosen, this, [this](const QColor &color) {
        editText(KQLocalized::text("Change Dark Color"),
            [color](KQText &text, const KQLayoutContext &) { text.setAutoDarkColor(color); });
    });
    connect(m_color, &KQColorWell::colorChosen, this, [this](const QColor &color) {
        editText(KQLocalized::text("Change Color"), [color](KQText &text, const KQLayoutContext &) {
            // Starting from the whole style keeps the font and the line styles; only the four
            // colours change.
            KQTextStyle style = text.fontDic();
            style.foregroundColor = color;
            colorDecorations(style);
            setTextStyle(text, style);
        });
    });
}

void KQColorStyleSection::showText(const KQText &text)
{
    // The first character speaks for the whole text, so a text with mixed styles shows those of
    // its start; without attributes there, the text's own style is used.
    const KQTextStyle style = text.textStorage().attributesAt(0).value_or(text.fontDic());
    m_color->setColor(foregroundOf(style));
    {
        const QSignalBlocker blocker(m_automatic);
        m_automatic->setChecked(text.isAutoColor());
    }
    m_darkColor->setColor(text.autoDarkColor());
    m_darkColor->setEnabled(text.isAutoColor());
    // The bold and italic states come from the family and face the font is drawn with, which may
    // differ from the name it carries.
    const QString family = KQFontFaces::drawnFamily(style.font);
    const QString face = KQFontFaces::drawnFace(style.font);
    // Underline and strikethrough count as on for any value but 0, while outline needs a width
    // above 0, so the 3 set by styleToggled shows as on.
    const bool states[StyleCount] = {KQFontFaces::isBold(family, face), KQFontFaces::isItalic(family, face),
        style.underlineStyle != 0, style.strikethroughStyle != 0, style.strokeWidth > 0};
    for (int i = 0; i < StyleCount; ++i) {
        const QSignalBlocker blocker(m_styles[i]);
        m_styles[i]->setChecked(states[i]);
    }
    // Bold and italic only where the family has such a face to turn to.
    m_styles[Bold]->setEnabled(KQFontFaces::hasBoldFace(family));
    m_styles[Italic]->setEnabled(KQFontFaces::hasItalicFace(family));
}

void KQColorStyleSection::styleToggled(Style choice, bool on)
{
    static const char *const names[StyleCount] = {"Bold", "Italic", "Underline", "Strikethrough", "Outline"};
    const bool edited = editText(
        KQLocalized::text(names[choice]), [choice, on](KQText &text, const KQLayoutContext &context) {
            KQTextStyle style = text.fontDic();
            // Bold and italic are faces of the family, so they need a new font; the other three
            // are plain values in the style.
            if (choice == Bold || choice == Italic) {
                const QString family = KQFontFaces::drawnFamily(style.font);
                const QString drawnFace = KQFontFaces::drawnFace(style.font);
                const QString face = choice == Bold ? KQFontFaces::withBold(family, drawnFace, on)
                                                    : KQFontFaces::withItalic(family, drawnFace, on);
                // The family keeps the name it has (a profile's "Helvetica"); only the face changes.
                setTextFont(text, KQFontFaces::textFont(style.font.family(), face, family), context);
                return;
            }
            if (choice == Underline)
                style.underlineStyle = on ? 1 : 0;
            else if (choice == Strikethrough)
                style.strikethroughStyle = on ? 1 : 0;
            else
                style.strokeWidth = on ? OutlineWidth : 0;
            // Runs on switching off as well, so the three decoration colours match the text's
            // colour after each of these toggles.
            colorDecorations(style);
            setTextStyle(text, style);
        });
    // Only a changed font is announced here; underline, strikethrough and outline post nothing.
    if (edited && (choice == Bold || choice == Italic)) {
        KQNotificationCenter::defaultCenter().post(KQNotification::UpdateOffset);
        KQNotificationCenter::defaultCenter().post(KQNotification::UpdateWaterAlignment);
    }
    // A face the family lacks changes nothing: the button shows the text as it is.
    if (!edited && text()) {
        // The button has already flipped itself, so it is put back to the opposite of on;
        // unblocked, toggled would call styleToggled again with that opposite value.
        const QSignalBlocker blocker(m_styles[choice]);
        m_styles[choice]->setChecked(!on);
    }
}
