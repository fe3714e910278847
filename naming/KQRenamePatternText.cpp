/*
 * Turns a rename pattern written as text into literal strings and token objects, and writes such
 * pieces back as text. One lookup, tokenNamed(), decides which names in braces are tokens: parse()
 * lets the brace scanner create tokens through it, and unknownNames() asks it with a default
 * context, so both judge a name alike. text() goes the other way by each token's kind, shown name
 * and index, so a change to the spellings accepted by the lookup needs a matching change there.
 */
#include "naming/KQRenamePatternText.h"

#include "naming/KQBracedTokens.h"
#include "naming/KQDateCreatedToken.h"
#include "naming/KQDateModifiedToken.h"
#include "naming/KQDateShootingToken.h"
#include "naming/KQNameToken.h"
#include "naming/KQNumberToken.h"
#include "naming/KQTimeShootingToken.h"
#include "naming/KQTokenDateFormat.h"

#include <QRegularExpression>

namespace {

// The time format of "{Time Shot}" without one: "HH-mm-ss".
constexpr int KQTimeInNameIndex = 2;

// Tries the kinds in turn and returns a new token set to the option the name spells, or null when
// no kind takes it. The comparisons are case-sensitive, as "Name", "name" and "NAME" are three
// different options.
KQTokenPtr tokenNamed(const QString &given, const KQTokenContext &context)
{
    // A field as texts spell it ("{MODEL}", "{DATE:2}") is the same field.
    QString name = given;
    // Only the part before the first colon is looked up; whatever follows it is put back behind
    // the spelling found. An empty answer leaves the name as given.
    if (const QString spelling = KQNameSpellingOfField(given.section(u':', 0, 0)); !spelling.isEmpty())
        name = given.contains(u':') ? spelling + u':' + given.section(u':', 1) : spelling;
    if (name == QLatin1String("Name") || name == QLatin1String("name") || name == QLatin1String("NAME")) {
        auto token = KQNameToken::createNameToken(context);
        token->setShowName(name);
        return token;
    }
    if (KQNumberToken::widthOfShowName(name) > 0) {
        auto token = KQNumberToken::createNumberToken(context);
        token->setShowName(name);
        return token;
    }
    // The camera model is a name token too, told apart by its inner name "MODEL", which text()
    // tests to write "{Model}" again.
    if (name == QLatin1String("Model")) {
        auto token = KQNameToken::createNameToken(context);
        token->setName(QStringLiteral("MODEL"));
        token->setShowName(name);
        return token;
    }
    // Admitting only 0 to 3 keeps the index within the four time formats: "{Time Shot:4}" matches
    // neither this nor the date expression and ends as null.
    static const QRegularExpression time(QStringLiteral("^Time Shot(?::([0-3]))?$"));
    if (const QRegularExpressionMatch match = time.match(name); match.hasMatch()) {
        auto token = KQTimeShootingToken::createTimeShootingToken(context);
        // Without a format, hours, minutes and seconds joined by "-", as a name can hold.
        const int index = match.captured(1).isEmpty() ? KQTimeInNameIndex : match.captured(1).toInt();
        token->setIndex(index);
        token->setShowName(token->dateArray().value(index));
        return token;
    }
    static const QRegularExpression date(
        QStringLiteral("^Date (Created|Modified|Shot)(?::([0-3]|yyyy-MM-dd))?$"));
    const QRegularExpressionMatch match = date.match(name);
    if (!match.hasMatch())
        return nullptr;
    std::shared_ptr<KQDateToken> token;
    if (match.captured(1) == QLatin1String("Created"))
        token = KQDateCreatedToken::createDateCreatedToken(context);
    else if (match.captured(1) == QLatin1String("Modified"))
        token = KQDateModifiedToken::createDateModifiedToken(context);
    else
        token = KQDateShootingToken::createDateShootingToken(context);
    const QString format = match.captured(2);
    // Has to be tested before toInt(), which would turn "yyyy-MM-dd" into 0 and so pick the medium
    // style.
    if (format == QLatin1String(KQTokenIsoDateFormat)) {
        token->setIndex(KQTokenIsoDateIndex);
        token->setShowName(format);
        return token;
    }
    // "{Date Shot}" and "{Date Shot:0}" make the same token, which text() writes in the short
    // form.
    const int index = format.isEmpty() ? 0 : format.toInt();
    token->setIndex(index);
    token->setShowName(token->dateArray().value(index));
    return token;
}

} // namespace

KQTokenPieces KQRenamePatternText::parse(const QString &text, const KQTokenContext &context)
{
    return KQPiecesOfBracedText(text, [&](const QString &name) { return tokenNamed(name, context); });
}

QString KQRenamePatternText::text(const KQTokenPieces &pieces)
{
    QString text;
    for (const KQTokenPiece &piece : pieces) {
        if (const auto *literal = std::get_if<QString>(&piece)) {
            text += *literal;
            continue;
        }
        const KQTokenPtr &token = std::get<KQTokenPtr>(piece);
        if (!token)
            continue;
        QString date;
        // Name, number and time tokens are written in full here and go on to the next piece. The
        // date kinds only choose their base name and leave the switch for the suffix they share.
        // Time can't share it, because its unwritten default is index 2, not 0: index 0 becomes
        // "{Time Shot:0}".
        switch (token->kind()) {
        case KQTokenKind::Name:
            text += token->name() == QLatin1String("MODEL") ? QStringLiteral("{Model}")
                                                            : u'{' + token->showName() + u'}';
            continue;
        case KQTokenKind::Number:
            text += u'{' + token->showName() + u'}';
            continue;
        case KQTokenKind::DateCreated:
            date = QStringLiteral("Date Created");
            break;
        case KQTokenKind::DateModified:
            date = QStringLiteral("Date Modified");
            break;
        case KQTokenKind::DateShooting:
            date = QStringLiteral("Date Shot");
            break;
        case KQTokenKind::TimeShooting:
            text += token->index() == KQTimeInNameIndex
                ? QStringLiteral("{Time Shot}")
                : QStringLiteral("{Time Shot:%1}").arg(token->index());
            continue;
        }
        // Index 4 is written as ":yyyy-MM-dd", since the parser takes no ":4"; index 2 gives
        // "{Date Shot:2}", and index 0 adds nothing.
        if (token->index() == KQTokenIsoDateIndex)
            date += u':' + QLatin1String(KQTokenIsoDateFormat);
        else if (token->index() > 0)
            date += u':' + QString::number(token->index());
        text += u'{' + date + u'}';
    }
    return text;
}

QStringList KQRenamePatternText::unknownNames(const QString &text)
{
    return KQUnknownBracedNames(text, [](const QString &name) { return tokenNamed(name, {}); });
}

const QStringList &KQRenamePatternText::tokenNames()
{
    // Written by hand and not read by tokenNamed(), so a new token name has to be added in both
    // places.
    static const QStringList names = {"Name", "name", "NAME", "1", "01", "001", "0001", "Date Created",
        "Date Modified", "Date Shot", "Time Shot", "Model"};
    return names;
}
