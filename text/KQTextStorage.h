#pragma once

#include "naming/KQToken.h"
#include "text/KQTextStyle.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Paragraph alignment in the platform's values.
using KQTextAlignment = unsigned;
inline constexpr KQTextAlignment KQTextAlignmentLeft = 0;
inline constexpr KQTextAlignment KQTextAlignmentRight = 1;
inline constexpr KQTextAlignment KQTextAlignmentCenter = 2;

// One run of an attributed text: a string with its attributes, or a field
// token standing for one character (an attachment, U+FFFC in string()).
struct KQTextStorageRun
{
    QString text;
    // Not null for a token run; text is then ignored.
    KQTokenPtr token;
    KQTextStyle attributes;

    bool isToken() const { return token != nullptr; }
    // UTF-16 units: 1 for a token.
    qsizetype length() const { return token ? 1 : text.size(); }
};

// A text as laid out and drawn (a text's "textStorage"): runs in order and one
// paragraph alignment for the whole text. Indexes count UTF-16 units, a token
// counting as one. A plain value, except that the runs share their tokens;
// deepCopy() clones them.
class KQTextStorage
{
public:
    KQTextStorage() = default;
    // One run of string (none for an empty string) with attributes.
    KQTextStorage(const QString &string, const KQTextStyle &attributes,
        KQTextAlignment alignment = KQTextAlignmentLeft);

    const QList<KQTextStorageRun> &runs() const { return m_runs; }
    // Appends a string run; an empty string adds nothing.
    void appendString(const QString &string, const KQTextStyle &attributes);
    // Appends a token run; a null token adds nothing.
    void appendToken(const KQTokenPtr &token, const KQTextStyle &attributes);
    void clear() { m_runs.clear(); }

    qsizetype length() const;
    bool isEmpty() const { return length() == 0; }
    // The characters, with U+FFFC for each token.
    QString string() const;

    // The attributes of the character at index; none outside the text.
    std::optional<KQTextStyle> attributesAt(qsizetype index) const;
    // Gives every run attributes.
    void setAttributes(const KQTextStyle &attributes);
    // Calls change on the attributes of every run (to set one attribute over
    // the whole text).
    void changeAttributes(const std::function<void(KQTextStyle &)> &change);

    KQTextAlignment alignment() const { return m_alignment; }
    void setAlignment(KQTextAlignment alignment) { m_alignment = alignment; }

    // A copy whose tokens are clones, for another thread or another layout.
    KQTextStorage deepCopy() const;

private:
    QList<KQTextStorageRun> m_runs;
    KQTextAlignment m_alignment = KQTextAlignmentLeft;
};
