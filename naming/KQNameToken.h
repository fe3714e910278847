#pragma once

#include "naming/KQToken.h"

// The photo's file name in a rename pattern, with a letter-case option kept
// in showName: "Name" unchanged, "name" lower case, "NAME" upper case. In an
// info stamp its name says which field it stands for ("NAME", "COUNTER", …).
class KQNameToken : public KQToken
{
public:
    explicit KQNameToken(const KQTokenContext &context = {});
    static std::shared_ptr<KQNameToken> createNameToken(const KQTokenContext &context = {});

    KQTokenKind kind() const override { return KQTokenKind::Name; }
    QString className() const override { return QStringLiteral("KQNameToken"); }
    KQTokenPtr clone() const override;

protected:
    QStringList buildMenu(const QDateTime &now) override;
    bool applyOption(qsizetype position) override;
};
