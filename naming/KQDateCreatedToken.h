/*
 * Sets up a KQDateToken in date style under the name "C_DATE"; its kind() is what makes the export
 * code read the file's creation date for it.
 */
#pragma once

#include "naming/KQDateToken.h"

// The file's creation date.
class KQDateCreatedToken : public KQDateToken
{
public:
    explicit KQDateCreatedToken(const KQTokenContext &context = {})
        : KQDateToken(context, Style::Date, QStringLiteral("C_DATE"))
    { }
    static std::shared_ptr<KQDateCreatedToken> createDateCreatedToken(const KQTokenContext &context = {})
    {
        return std::make_shared<KQDateCreatedToken>(context);
    }

    KQTokenKind kind() const override { return KQTokenKind::DateCreated; }
    QString className() const override { return QStringLiteral("KQDateCreatedToken"); }
    // Copies the whole token, so the format samples come along without being built again.
    KQTokenPtr clone() const override { return std::make_shared<KQDateCreatedToken>(*this); }
};
