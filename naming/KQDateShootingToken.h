#pragma once

#include "naming/KQDateToken.h"

// The shooting date of the photo's EXIF data (info stamps only; a rename pattern ignores it).
class KQDateShootingToken : public KQDateToken
{
public:
    explicit KQDateShootingToken(const KQTokenContext &context = {})
        : KQDateToken(context, Style::Date, QStringLiteral("DATE"))
    { }
    static std::shared_ptr<KQDateShootingToken> createDateShootingToken(const KQTokenContext &context = {})
    {
        return std::make_shared<KQDateShootingToken>(context);
    }

    KQTokenKind kind() const override { return KQTokenKind::DateShooting; }
    QString className() const override { return QStringLiteral("KQDateShootingToken"); }
    KQTokenPtr clone() const override { return std::make_shared<KQDateShootingToken>(*this); }
};
