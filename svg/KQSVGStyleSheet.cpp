/*
 * CSS text becomes a flat list of rules, which is then matched against one element at a time.
 * addRules cuts the text at its braces and stores each accepted selector as a rule of its own in
 * m_rules, with its index filed in one lookup table. declarationsFor gathers candidates from those
 * tables, tests what the tables did not settle and joins the declarations of the matches. Sheets
 * have to be added in document order, because a rule's position in m_rules breaks ties between
 * equal specificities.
 */
#include "svg/KQSVGStyleSheet.h"

#include <algorithm>

namespace {

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_';
}

// Runs before any splitting, since a brace, comma or semicolon inside a comment would otherwise be
// taken for syntax.
QString withoutComments(QStringView css)
{
    QString text;
    text.reserve(css.size());
    qsizetype i = 0;
    while (i < css.size()) {
        if (css.sliced(i).startsWith(u"/*")) {
            const qsizetype end = css.indexOf(u"*/", i + 2);
            i = end < 0 ? css.size() : end + 2;
            continue;
        }
        text.append(css[i++]);
    }
    return text;
}

} // namespace

KQSVGStyleSheet::Declarations KQSVGStyleSheet::parseDeclarations(QStringView text)
{
    Declarations declarations;
    for (QStringView piece : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = piece.indexOf(u':');
        // Drops pieces without a colon (-1) and those that start with one (0). Only the first
        // colon divides, so a value may hold more of them.
        if (colon <= 0)
            continue;
        QStringView value = piece.sliced(colon + 1).trimmed();
        if (const qsizetype important = value.indexOf(u"!important"); important >= 0)
            value = value.left(important).trimmed();
        declarations.append({piece.left(colon).trimmed().toString(), value.toString()});
    }
    return declarations;
}

void KQSVGStyleSheet::addRules(QStringView css)
{
    // The selector and body views below point into this string, so it has to outlive the loop;
    // what a rule keeps is copied out with toString.
    const QString text = withoutComments(css);
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype open = text.indexOf(u'{', i);
        if (open < 0)
            break;
        // For "a{b:c}", open is 1 and close is 5, so the body is the 3 characters from 2 and the
        // scan resumes at 6. A block left open runs to the end of the text.
        const qsizetype close = text.indexOf(u'}', open);
        const QStringView selectors = QStringView(text).sliced(i, open - i).trimmed();
        const QStringView body
            = QStringView(text).sliced(open + 1, (close < 0 ? text.size() : close) - open - 1);
        i = close < 0 ? text.size() : close + 1;
        if (selectors.startsWith(u'@')) {
            // An at-rule's block may hold rules of its own; none of them applies here.
            if (body.contains(u'{')) {
                const qsizetype nestedEnd = text.indexOf(u'}', i);
                i = nestedEnd < 0 ? text.size() : nestedEnd + 1;
            }
            continue;
        }
        const Declarations declarations = parseDeclarations(body);
        // Every selector of a list gets its own copy of the declarations, so "rect, .a" makes two
        // rules with specificities 1 and 10, and refusing one selector leaves the others in force.
        for (QStringView selector : selectors.split(u',')) {
            selector = selector.trimmed();
            if (selector.isEmpty())
                continue;
            Rule rule;
            rule.order = m_rules.size();
            rule.declarations = declarations;
            bool simple = true;
            qsizetype k = 0;
            if (selector.front() == u'*') {
                k = 1;
            } else {
                while (k < selector.size() && isNameCharacter(selector[k]))
                    ++k;
                rule.type = selector.left(k).toString();
                rule.specificity += rule.type.isEmpty() ? 0 : 1;
            }
            // Each pass takes one mark and the name after it: "path.a.b" adds 10 twice to the
            // type's 1, giving 21. Any other mark, such as the space in "g rect" or the colon in
            // "rect:hover", refuses the selector.
            while (k < selector.size() && simple) {
                const QChar kind = selector[k];
                qsizetype end = k + 1;
                while (end < selector.size() && isNameCharacter(selector[end]))
                    ++end;
                const QString name = selector.sliced(k + 1, end - k - 1).toString();
                if (kind == u'.' && !name.isEmpty()) {
                    rule.classes.append(name);
                    rule.specificity += 10;
                } else if (kind == u'#' && !name.isEmpty()) {
                    rule.identifier = name;
                    rule.specificity += 100;
                } else {
                    simple = false;
                }
                k = end;
            }
            if (!simple)
                continue;
            // Taken before the append below, so it is the index the rule is about to get. Filing a
            // rule in just one table keeps it from turning up twice among the candidates.
            const qsizetype index = m_rules.size();
            if (!rule.identifier.isEmpty())
                m_byIdentifier[rule.identifier].append(index);
            else if (!rule.classes.isEmpty())
                m_byClass[rule.classes.front()].append(index);
            else if (!rule.type.isEmpty())
                m_byType[rule.type].append(index);
            else
                m_anyElement.append(index);
            m_rules.append(rule);
        }
    }
}

KQSVGStyleSheet::Declarations KQSVGStyleSheet::declarationsFor(
    const QString &elementName, const QString &identifier, const QString &classes) const
{
    QList<const Rule *> matching;
    QList<QStringView> elementClasses = QStringView(classes).split(u' ', Qt::SkipEmptyParts);
    QList<qsizetype> candidates;
    const auto addCandidates = [&](const QHash<QString, QList<qsizetype>> &rules, const QString &key) {
        if (const auto found = rules.constFind(key); found != rules.cend())
            candidates += *found;
    };
    if (!identifier.isEmpty())
        addCandidates(m_byIdentifier, identifier);
    // A repeated class, as in "a a", would otherwise add the same rules twice, doubling their
    // declarations and the count of checks.
    std::sort(elementClasses.begin(), elementClasses.end());
    elementClasses.erase(std::unique(elementClasses.begin(), elementClasses.end()), elementClasses.end());
    for (const QStringView c : std::as_const(elementClasses))
        addCandidates(m_byClass, c.toString());
    addCandidates(m_byType, elementName);
    candidates += m_anyElement;
    m_ruleChecks += candidates.size();
    // A table vouches for one requirement only: "path.a.b" is found under "a" for any element of
    // that class, so its type and its other class still have to be tested here.
    for (const qsizetype index : std::as_const(candidates)) {
        const Rule &rule = m_rules[index];
        if (!rule.type.isEmpty() && rule.type != elementName)
            continue;
        if (!rule.identifier.isEmpty() && rule.identifier != identifier)
            continue;
        if (!std::all_of(rule.classes.cbegin(), rule.classes.cend(),
                [&](const QString &c) { return elementClasses.contains(QStringView(c)); }))
            continue;
        matching.append(&rule);
    }
    // Ascending order puts stronger declarations later. A property set by several rules stays in
    // the result several times, and the last one is the strongest.
    std::stable_sort(matching.begin(), matching.end(), [](const Rule *a, const Rule *b) {
        return a->specificity != b->specificity ? a->specificity < b->specificity : a->order < b->order;
    });
    Declarations declarations;
    for (const Rule *rule : std::as_const(matching))
        declarations += rule->declarations;
    return declarations;
}
