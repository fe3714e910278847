/*
 * Renders one description of a command in two ways: plain text for the terminal and roff source
 * for a manual page. The plain text copies the strings as they stand and leaves the option list to
 * KQCommandLineOptions::helpText, while the page walks the table's rows itself. For the page,
 * strings from the manual and the table pass through roffText, directly or by way of filled and
 * verbatim, and requests such as .PP are added around the escaped text. Escaping must happen once
 * and before any roff markup is put in, or the markup would be printed literally.
 */
#include "platform/KQCommandLineManual.h"

#include <QStringList>

namespace {

// text as roff prints it: backslashes and minus signs (which would become
// hyphens, and options that cannot be pasted) escaped, and no line taken for
// a request.
QString roffText(const QString &text)
{
    QString result;
    bool isLineStart = true;
    for (const QChar c : text) {
        // roff reads a dot or apostrophe in the first column as a request; the zero-width \& in
        // front makes it ordinary text.
        if (isLineStart && (c == u'.' || c == u'\''))
            result += QLatin1String("\\&");
        if (c == u'\\')
            result += QLatin1String("\\e");
        else if (c == u'-')
            result += QLatin1String("\\-");
        else
            result += c;
        isLineStart = c == u'\n';
    }
    return result;
}

// Lines wrapped for a terminal as roff fills them: blank lines part paragraphs.
QString filled(const QString &text)
{
    QStringList lines;
    bool isParagraphEnd = false;
    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) {
            // A blank line is only remembered here, and .PP is written when the next text line
            // comes. Leading and trailing blank lines therefore leave no empty paragraph, and
            // several in a row count as one.
            isParagraphEnd = !lines.isEmpty();
            continue;
        }
        if (isParagraphEnd)
            lines << QStringLiteral(".PP");
        isParagraphEnd = false;
        // Indentation is trimmed because roff breaks the line at leading spaces, which would spoil
        // the filling.
        lines << roffText(trimmed);
    }
    return lines.join(u'\n');
}

// Turning filling off keeps the line breaks but not the characters: requests and backslashes are
// still interpreted, so the text needs roffText here too.
QString verbatim(const QString &text)
{
    return QStringLiteral(".nf\n%1\n.fi").arg(roffText(text));
}

// Must stay on one line, since .TP takes just the next line as its tag. A row with "-o", "--out"
// and "DIR" gives \fB\-o\fR, \fB\-\-out\fR \fIDIR\fR.
QString optionTag(const KQCommandLineOption &row)
{
    QString tag = QStringLiteral("\\fB%1\\fR").arg(roffText(row.name));
    if (!row.shortName.isEmpty())
        tag.prepend(QStringLiteral("\\fB%1\\fR, ").arg(roffText(row.shortName)));
    // Tested before valueForm, which an optional value has as well, so that it is shown attached,
    // as in "--sharpen[=VALUE]".
    if (row.isValueOptional)
        tag += QStringLiteral("[=\\fI%1\\fR]").arg(roffText(row.valueForm));
    else if (!row.valueForm.isEmpty())
        tag += QStringLiteral(" \\fI%1\\fR").arg(roffText(row.valueForm));
    return tag;
}

// A heading row: a subsection when its first line ends in ":", the lines
// after it a paragraph.
QString headingPage(const QString &heading)
{
    // split returns at least one element even for an empty heading, so first() below has something
    // to read.
    QStringList lines = heading.trimmed().split(u'\n');
    QString page;
    if (lines.first().trimmed().endsWith(u':')) {
        QString title = lines.takeFirst().trimmed();
        title.chop(1);
        // Double quotes delimit the request's argument, so those in the title become \(dq. This
        // follows roffText, which would otherwise escape the new backslash.
        page = QStringLiteral(".SS \"%1\"\n").arg(roffText(title).replace(u'"', QLatin1String("\\(dq")));
    }
    const QString rest = lines.join(u'\n');
    if (!rest.trimmed().isEmpty())
        page += QStringLiteral(".PP\n%1\n").arg(filled(rest));
    return page;
}

} // namespace

QString KQCommandLineManual::helpText(const KQCommandLineOptions &options) const
{
    QString text = QStringLiteral("Usage: %1 %2\n\n%3\n\n").arg(program, synopsis, description);
    text += options.helpText();
    for (const Section &section : sections) {
        text += u'\n';
        // A verbatim text starts on the line below its title so that its first line keeps its
        // alignment; other texts continue on the title's line.
        if (!section.title.isEmpty())
            text += section.title + (section.isVerbatim ? QStringLiteral(":\n") : QStringLiteral(": "));
        text += section.text + u'\n';
    }
    return text;
}

// Untitled sections move up into DESCRIPTION here, whereas helpText prints all sections after the
// options in list order. That is why sections is walked twice, once for each kind. Each piece ends
// with a line break, so the next request starts in the first column.
QString KQCommandLineManual::manPage(const KQCommandLineOptions &options, const QString &version) const
{
    // No hyphenation: option names and values are copied as they stand.
    QString page = QStringLiteral(".TH %1 1 \"\" \"%2 %3\" \"User Commands\"\n.nh\n")
                       .arg(roffText(program.toUpper()), roffText(program), roffText(version));
    // The escaped minus between name and summary is the separator that whatis and apropos look
    // for.
    page += QStringLiteral(".SH NAME\n%1 \\- %2\n").arg(roffText(program), roffText(summary));
    page += QStringLiteral(".SH SYNOPSIS\n.B %1\n%2\n").arg(roffText(program), roffText(synopsis));
    page += QStringLiteral(".SH DESCRIPTION\n%1\n").arg(filled(description));
    for (const Section &section : sections) {
        if (section.title.isEmpty())
            page += QStringLiteral(".PP\n%1\n")
                        .arg(section.isVerbatim ? verbatim(section.text) : filled(section.text));
    }
    page += QStringLiteral(".SH OPTIONS\n");
    for (const KQCommandLineOption &row : options.rows()) {
        if (row.name.isEmpty()) {
            page += headingPage(row.heading);
            continue;
        }
        // Unlike the description, help keeps its own line breaks: each line is filled separately
        // and .br forces a new one between them.
        QStringList help;
        for (const QString &line : row.help.split(u'\n'))
            help << filled(line);
        page += QStringLiteral(".TP\n%1\n%2\n").arg(optionTag(row), help.join(QStringLiteral("\n.br\n")));
    }
    for (const Section &section : sections) {
        if (section.title.isEmpty())
            continue;
        page += QStringLiteral(".SH \"%1\"\n%2\n")
                    .arg(roffText(section.title.toUpper()),
                        section.isVerbatim ? verbatim(section.text) : filled(section.text));
    }
    return page;
}
