/*
 * Reads a command line against a table of option rows and prints the same table as help text. read
 * looks each option up with rowNamed, works out where its value comes from and hands it to the
 * row's take callback, while operands go to takeOperand. Both kinds of callback run at once, in
 * the order of the arguments, so an option can apply to what follows it. Reading stops at the
 * first problem, and whatever was handed over before it stays handed over.
 */
#include "platform/KQCommandLineOptions.h"

#include "platform/KQFailure.h"
#include "platform/KQFileSystem.h"
#include "platform/KQNativePath.h"

#include <optional>

namespace {

// Shared by helpText, which pads names to this column, and wrapped, which indents continuation
// lines to it; the two have to agree for the help to line up.
constexpr qsizetype HelpColumn = 26;
constexpr qsizetype LineWidth = 79;

// text's words filled into lines of at most LineWidth columns, the first
// continuing a line already firstColumn wide, the others indented to
// HelpColumn. A word too long for a line stands alone on it.
QString wrapped(const QString &text, qsizetype firstColumn)
{
    QString result;
    qsizetype column = firstColumn;
    const QString indent(HelpColumn, u' ');
    const QStringList lines = text.split(u'\n');
    for (qsizetype l = 0; l < lines.size(); ++l) {
        if (l > 0) {
            result += u'\n' + indent;
            column = HelpColumn;
        }
        bool isLineStart = true;
        for (const QString &word : lines[l].split(u' ', Qt::SkipEmptyParts)) {
            // The 1 is the space before the word: at column 70 a word of 8 letters still fits
            // (79), one of 9 moves to the next line. The first word on a line skips the test, so
            // an overlong word does not cause an empty line.
            if (!isLineStart && column + 1 + word.size() > LineWidth) {
                result += u'\n' + indent;
                column = HelpColumn;
                isLineStart = true;
            }
            if (!isLineStart) {
                result += u' ';
                ++column;
            }
            result += word;
            column += word.size();
            isLineStart = false;
        }
    }
    return result;
}

} // namespace

KQCommandLineOptions::KQCommandLineOptions(QList<KQCommandLineOption> rows)
    : m_rows(std::move(rows))
{ }

// The first matching row wins when a name occurs twice. The pointer leads into m_rows and lasts no
// longer than this object. Empty names are skipped so that heading rows and missing short names
// match nothing.
const KQCommandLineOption *KQCommandLineOptions::rowNamed(const QString &name) const
{
    for (const KQCommandLineOption &row : m_rows) {
        if (!row.name.isEmpty() && (row.name == name || (!row.shortName.isEmpty() && row.shortName == name)))
            return &row;
    }
    return nullptr;
}

bool KQCommandLineOptions::read(const QStringList &arguments,
    const std::function<void(const QString &operand)> &takeOperand, QString *error) const
{
    bool isAfterDashes = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // A lone "-" and an empty argument count as operands, and so does everything after "--",
        // even if it looks like an option.
        if (isAfterDashes || !argument.startsWith(u'-') || argument == QLatin1String("-")) {
            takeOperand(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            isAfterDashes = true;
            continue;
        }
        QString name = argument;
        std::optional<QString> attached;
        // Only the first "=" splits, so "--out=a=b" gives the value "a=b". Requiring a position
        // above 2 leaves "--=x" whole, to be reported as unknown.
        if (const qsizetype equals = argument.indexOf(u'=');
            argument.startsWith(QLatin1String("--")) && equals > 2) {
            name = argument.left(equals);
            attached = argument.mid(equals + 1);
        }
        const KQCommandLineOption *row = rowNamed(name);
        if (!row) {
            return KQFail(error, QStringLiteral("unknown option %1").arg(name), false);
        }
        QString value;
        if (row->valueForm.isEmpty()) {
            if (attached) {
                return KQFail(error, QStringLiteral("%1 takes no value").arg(name), false);
            }
        } else if (attached) {
            // "--out=" arrives here with an empty value, which is different from no value at all:
            // the next argument is not consumed.
            value = *attached;
        } else if (row->isValueOptional) {
            // "--sharpen 0.8": a next argument that names no file and is a
            // value the option takes is its value, not a photo.
            const QString next = i + 1 < arguments.size() ? arguments[i + 1] : QString();
            // take comes last because it is no mere test: when it returns no problem, the value
            // has been taken. When it refuses, it is called again below with an empty value, so a
            // refusing take must leave nothing changed. A value that begins with "-" has to be
            // attached, as in "--sharpen=-1".
            if (!next.isEmpty() && !next.startsWith(u'-') && row->take
                && KQFileSystem::kindOf(next) == KQFileSystem::Kind::Missing
                && row->take(KQNativePath::shown(next)).isEmpty()) {
                // Skips the consumed argument and bypasses the common take below, which would hand
                // over the option a second time.
                ++i;
                if (row->endsReading)
                    return true;
                continue;
            }
            value.clear();
        } else if (i + 1 < arguments.size()) {
            // A required value is the next argument whatever it looks like, even one starting with
            // "-".
            value = arguments[++i];
        } else {
            return KQFail(error, QStringLiteral("%1 needs a value (%1 %2)").arg(name, row->valueForm), false);
        }
        if (row->take) {
            if (row->bytes == KQCommandLineOption::Bytes::Shown)
                value = KQNativePath::shown(value);
            // take answers with an empty string for success; anything else is the problem, worded
            // to follow the option's name in the message.
            if (const QString problem = row->take(value); !problem.isEmpty()) {
                return KQFail(error, QStringLiteral("%1 %2").arg(name, problem), false);
            }
        }
        // The remaining arguments are not looked at, so mistakes after such an option go
        // unreported.
        if (row->endsReading)
            return true;
    }
    return true;
}

QString KQCommandLineOptions::helpText() const
{
    QString text;
    for (const KQCommandLineOption &row : m_rows) {
        if (row.name.isEmpty()) {
            text += row.heading + u'\n';
            continue;
        }
        // Six spaces fill the place of "  -o, ", so long names line up whether or not there is a
        // short one.
        QString names = row.shortName.isEmpty() ? QStringLiteral("      ")
                                                : QStringLiteral("  %1, ").arg(row.shortName);
        names += row.name;
        if (row.isValueOptional)
            names += QStringLiteral("[=%1]").arg(row.valueForm);
        else if (!row.valueForm.isEmpty())
            names += u' ' + row.valueForm;
        // Keeps at least two spaces between names and help: 24 characters are padded to 26, while
        // 25 send the help to a line of its own. Either way the help starts at HelpColumn, which
        // is what wrapped is told.
        if (names.size() + 2 > HelpColumn)
            names += u'\n' + QString(HelpColumn, u' ');
        else
            names = names.leftJustified(HelpColumn);
        text += names + wrapped(row.help, HelpColumn) + u'\n';
    }
    return text;
}
