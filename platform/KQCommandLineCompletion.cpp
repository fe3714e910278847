/*
 * Builds the text of two completion scripts, one for bash and one for zsh, by walking the same
 * option table. Both walks skip heading rows, take an option's spellings from namesOf and ask
 * valueKindOf what its value can be, so a change in either helper shows in both scripts. The bash
 * half sorts options by value kind into branches of one case statement, while the zsh half writes
 * one _arguments item per row. Help texts and choices pass through quoted, but option names and
 * the program name are written bare, so they must hold no characters special to a shell.
 */
#include "platform/KQCommandLineCompletion.h"

#include <QStringList>

namespace {

enum class ValueKind { None, Words, Files, Folders };

// The order of the tests decides: choices win over everything else, then a value whose bytes are
// not Kept is free text with nothing to offer, and only what remains is completed as a path.
ValueKind valueKindOf(const KQCommandLineOption &row)
{
    if (!row.choices.isEmpty())
        return ValueKind::Words;
    if (row.bytes != KQCommandLineOption::Bytes::Kept)
        return ValueKind::None;
    // Only the exact form "DIR" gives folders; any other spelling, such as "FOLDER", completes as
    // files.
    return row.valueForm == QLatin1String("DIR") ? ValueKind::Folders : ValueKind::Files;
}

QStringList namesOf(const KQCommandLineOption &row)
{
    return row.shortName.isEmpty() ? QStringList {row.name} : QStringList {row.shortName, row.name};
}

// text in single quotes for a POSIX shell.
QString quoted(const QString &text)
{
    // A single quote cannot be escaped inside single quotes, so each one closes the string, adds
    // \' and opens it again: it's becomes 'it'\''s'.
    return u'\'' + QString(text).replace(u'\'', QLatin1String("'\\''")) + u'\'';
}

// Turns the program name into a shell function name: "ovelin-batch" gives "_ovelin_batch". The
// leading underscore also keeps a name that starts with a digit usable.
QString functionNameOf(const QString &program)
{
    QString name = u'_' + program;
    for (QChar &c : name) {
        if (!c.isLetterOrNumber())
            c = u'_';
    }
    return name;
}

// The beginning of a row's help, up to its first ";", for a line of zsh's list.
QString shortHelp(const QString &help)
{
    QString text = help.section(u';', 0, 0).simplified();
    constexpr qsizetype Longest = 70;
    // The cut goes back to the last space, which drops a possibly halved word and leaves room for
    // the ellipsis, so the result stays within Longest.
    if (text.size() > Longest) {
        text.truncate(Longest);
        text.truncate(text.lastIndexOf(u' '));
        text += QStringLiteral("…");
    }
    return text;
}

// text with a backslash before each of the characters that would end its
// part of one zsh _arguments item: "]" a description, ":" a message.
QString zshEscaped(const QString &text, QChar end)
{
    QString result;
    for (const QChar c : text) {
        // Backslashes already in the text are doubled too, or zsh would read them as escaping
        // whatever follows.
        if (c == end || c == u'\\')
            result += u'\\';
        result += c;
    }
    return result;
}

} // namespace

// Each option ends up in at most one of the case lists, while words collects every name for the
// moment the user starts typing a "-".
QString KQCommandLineCompletion::bash(const KQCommandLineOptions &options, const QString &program)
{
    QStringList words, wordCases, fileOptions, folderOptions, valueOptions;
    for (const KQCommandLineOption &row : options.rows()) {
        if (row.name.isEmpty())
            continue;
        const QStringList names = namesOf(row);
        words << names;
        switch (valueKindOf(row)) {
        case ValueKind::Words:
            // compgen -W splits its word list at blanks, so the choices are joined with spaces and
            // quoted as one string.
            wordCases << QStringLiteral("        %1) words=%2 ;;")
                             .arg(names.join(u'|'), quoted(row.choices.join(u' ')));
            break;
        case ValueKind::Files:
            fileOptions << names;
            break;
        case ValueKind::Folders:
            folderOptions << names;
            break;
        case ValueKind::None:
            // An optional value is attached ("--sharpen=0.6"): the next word is not it.
            if (!row.valueForm.isEmpty() && !row.isValueOptional)
                valueOptions << names;
            break;
        }
    }
    // A list without options gets no branch, because a case branch with an empty pattern is a
    // syntax error in bash.
    QStringList cases = wordCases;
    if (!fileOptions.isEmpty())
        cases << QStringLiteral("        %1) kind=-f ;;").arg(fileOptions.join(u'|'));
    if (!folderOptions.isEmpty())
        cases << QStringLiteral("        %1) kind=-d ;;").arg(folderOptions.join(u'|'));
    // These options need a value that cannot be guessed, so the script returns without suggestions
    // instead of falling through to file names.
    if (!valueOptions.isEmpty())
        cases << QStringLiteral("        %1) return 0 ;;").arg(valueOptions.join(u'|'));

    const QString function = functionNameOf(program);
    // With "--out=ph" bash sees the words "--out", "=" and "ph": prev is first "=", then moves one
    // word back to "--out", whose branch sets kind. The "*" branch has to stay last, since case
    // takes the first match. When editing the script, keep a closing parenthesis directly followed
    // by a double quote out of it, as that ends the raw string, and avoid a percent sign before a
    // digit, which arg would replace.
    return QStringLiteral(R"(# bash completion for %1, made from its option table     -*- shell-script -*-

%2()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev= words= kind=-f
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD-1]}
    # Bash splits "--option=value" into three words; a value comes once
    # something follows the "=".
    [[ $cur == = ]] && return 0
    [[ $prev == = ]] && ((COMP_CWORD > 1)) && prev=${COMP_WORDS[COMP_CWORD-2]}
    case $prev in
%3
        *) [[ $cur == -* ]] && words=%4 ;;
    esac
    if [[ -n $words ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$words" -- "$cur")
    else
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen $kind -- "$cur")
    fi
    return 0
}
complete -F %2 %1
)")
        .arg(program, function, cases.join(u'\n'), quoted(words.join(u' ')));
}

// An item for a folder option looks like '*'{-o+,--out=}'[help]:DIR:_files -/'. The braces stay
// outside the quotes so that zsh expands them into one item per name, each with the same
// description and action.
QString KQCommandLineCompletion::zsh(
    const KQCommandLineOptions &options, const QString &program, const QString &operandDescription)
{
    QStringList items;
    for (const KQCommandLineOption &row : options.rows()) {
        if (row.name.isEmpty())
            continue;
        const bool takesValue = !row.valueForm.isEmpty();
        QStringList names;
        // A long name's value in the same word after "=" or in the next ("="),
        // a short name's right after it or in the next ("+"); an optional one
        // only in the same word ("=-", "-").
        for (const QString &name : namesOf(row)) {
            const bool isLong = name.startsWith(QLatin1String("--"));
            if (!takesValue)
                names << name;
            else if (row.isValueOptional)
                names << name + (isLong ? QStringLiteral("=-") : QStringLiteral("-"));
            else
                names << name + (isLong ? QStringLiteral("=") : QStringLiteral("+"));
        }
        QString item = QStringLiteral("[%1]").arg(zshEscaped(shortHelp(row.help), u']'));
        if (takesValue) {
            QString action;
            switch (valueKindOf(row)) {
            case ValueKind::Words:
                action = QStringLiteral("(%1)").arg(row.choices.join(u' '));
                break;
            case ValueKind::Files:
                action = QStringLiteral("_files");
                break;
            case ValueKind::Folders:
                action = QStringLiteral("_files -/");
                break;
            case ValueKind::None:
                // A single space tells _arguments that a value is due but has no matches, so only
                // the message is shown.
                action = QStringLiteral(" ");
                break;
            }
            // The double colon marks the value as optional for _arguments; a single one makes it
            // required.
            item += QStringLiteral("%1%2:%3").arg(
                row.isValueOptional ? QStringLiteral("::") : QStringLiteral(":"),
                zshEscaped(row.valueForm, u':'), action);
        }
        // Options may come again: each watermark takes its own.
        const QString nameList = names.size() == 1 ? names.first() : u'{' + names.join(u',') + u'}';
        // Escaping for _arguments is done by now and shell quoting comes last, since the shell
        // strips its quotes before _arguments reads the item. A single name goes without braces,
        // which zsh expands only around a comma list.
        items << QStringLiteral("  '*'%1%2").arg(nameList, quoted(item));
    }
    items << QStringLiteral("  %1").arg(
        quoted(QStringLiteral("*:%1:_files").arg(zshEscaped(operandDescription, u':'))));
    // Items are joined with a backslash and line break, leaving none after the last, so the
    // command ends there. -S stops option completion after a "--".
    return QStringLiteral(
        "#compdef %1\n# zsh completion for %1, made from its option table\n\n_arguments -S \\\n%2\n")
        .arg(program, items.join(QStringLiteral(" \\\n")));
}
