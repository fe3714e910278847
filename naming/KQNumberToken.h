#pragma once

#include "naming/KQToken.h"

// The photo's 1-based position in the list, zero-padded to the width kept in
// showName: "1", "01", "001" or "0001".
class KQNumberToken : public KQToken
{
public:
    explicit KQNumberToken(const KQTokenContext &context = {});
    static std::shared_ptr<KQNumberToken> createNumberToken(const KQTokenContext &context = {});

    KQTokenKind kind() const override { return KQTokenKind::Number; }
    QString className() const override { return QStringLiteral("KQNumberToken"); }
    KQTokenPtr clone() const override;

    // The padding width a showName stands for; 0 for any other text.
    static int widthOfShowName(const QString &showName);

protected:
    QStringList buildMenu(const QDateTime &now) override;
    bool applyOption(qsizetype position) override;
};
