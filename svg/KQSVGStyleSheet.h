#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>

// The rules of a document's "style" elements, as far as simple selectors go:
// a type ("rect"), a class (".a"), an identifier ("#b"), a type with classes
// ("path.a.b"), "*", and comma-separated lists of them. Rules with other
// selectors (descendants, attributes, pseudo-classes) and at-rules are left out.
class KQSVGStyleSheet
{
public:
    using Declarations = QList<QPair<QString, QString>>;

    // Adds the rules of one style sheet text.
    void addRules(QStringView css);
    bool isEmpty() const { return m_rules.isEmpty(); }

    // The declarations that apply to an element, weakest first (by
    // specificity, then by order in the sheets). Only the rules that name the
    // element's identifier, one of its classes or its type, or any element,
    // are weighed; ruleChecks() counts them over all calls.
    Declarations declarationsFor(
        const QString &elementName, const QString &identifier, const QString &classes) const;
    qint64 ruleChecks() const { return m_ruleChecks; }

    // "name: value; …" split into pairs, names and values trimmed, "!important" dropped.
    static Declarations parseDeclarations(QStringView text);

private:
    struct Rule
    {
        QString type; // empty for any
        QString identifier;
        QStringList classes;
        int specificity = 0;
        qsizetype order = 0;
        Declarations declarations;
    };
    QList<Rule> m_rules;
    // Each rule under one thing it requires: its identifier, else its first
    // class, else its type; or among the rules for any element.
    QHash<QString, QList<qsizetype>> m_byIdentifier, m_byClass, m_byType;
    QList<qsizetype> m_anyElement;
    mutable qint64 m_ruleChecks = 0;
};
