/*
 * Sets up a KQDateToken in date style under the name "M_DATE"; its kind() is what makes the export
 * code read the file's modification date for it.
 */
#pragma once

#include "naming/KQDateToken.h"

// The file's modification date.
class KQDateModifiedToken : public KQDateToken
{
public:
    explicit KQDateModifiedToken(const KQTokenContext &context = {})
        : KQDateToken(context, Style::Date, QStringLiteral("M_DATE"))
    { }
    static std::shared_ptr<KQDateModifiedToken> createDateModifiedToken(const KQTokenContext &context = {})
    {
        return std::make_shared<KQDateModifiedToken>(context);
    }

    KQTokenKind kind() const override { return KQTokenKind::DateModified; }
    QString className() const override { return QStringLiteral("KQDateModifiedToken"); }
    // Copies the whole token, so the format samples come along without being built again.
    KQTokenPtr clone() const override { return std::make_shared<KQDateModifiedToken>(*this); }
};
