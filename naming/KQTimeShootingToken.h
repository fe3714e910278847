#pragma once

#include "naming/KQDateToken.h"

// The shooting time of the photo's EXIF data, in info stamps and in names ("{Time Shot}").
class KQTimeShootingToken : public KQDateToken
{
public:
    explicit KQTimeShootingToken(const KQTokenContext &context = {})
        : KQDateToken(context, Style::Time, QStringLiteral("TIME"))
    { }
    static std::shared_ptr<KQTimeShootingToken> createTimeShootingToken(const KQTokenContext &context = {})
    {
        return std::make_shared<KQTimeShootingToken>(context);
    }

    KQTokenKind kind() const override { return KQTokenKind::TimeShooting; }
    QString className() const override { return QStringLiteral("KQTimeShootingToken"); }
    KQTokenPtr clone() const override { return std::make_shared<KQTimeShootingToken>(*this); }
};
