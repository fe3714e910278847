#include "cli/KQBatchCommandLine.h"
#include "tests/cli/OvelinBatchProcess.h"
#include "tests/support/ReferenceTools.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

// The manual page and the completions are written at build time into
// OVELIN_SHELL_FILES_DIR (cli/make-shell-files.cpp); these are the files
// cmake --install puts in place.

namespace {

const QString Folder = QStringLiteral(OVELIN_SHELL_FILES_DIR);

QString textOf(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

QList<KQCommandLineOption> optionRows()
{
    KQBatchOptions unused;
    const KQCommandLineOptions table = KQBatchCommandLine::optionTable(unused);
    QList<KQCommandLineOption> rows;
    for (const KQCommandLineOption &row : table.rows()) {
        if (!row.name.isEmpty())
            rows << row;
    }
    return rows;
}

// Every name of every option, short ones too.
QSet<QString> optionNames()
{
    QSet<QString> names;
    for (const KQCommandLineOption &row : optionRows()) {
        names << row.name;
        if (!row.shortName.isEmpty())
            names << row.shortName;
    }
    return names;
}

QSet<QString> linesOf(const QString &text)
{
    QSet<QString> lines;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts))
        lines << line.trimmed();
    return lines;
}

// What bash completes for the last of words.
QSet<QString> bashCompletes(const QStringList &words)
{
    QStringList quoted;
    for (const QString &word : words)
        quoted << u'\'' + word + u'\'';
    const QString script = QStringLiteral("source '%1/bash/ovelin-batch'; COMP_WORDS=(ovelin-batch %2); "
                                          "COMP_CWORD=%3; _ovelin_batch; printf '%s\\n' \"${COMPREPLY[@]}\"")
                               .arg(Folder, quoted.join(u' '))
                               .arg(words.size());
    const ReferenceTools::Output output = ReferenceTools::run("bash", {"-c", script});
    EXPECT_EQ(output.exitCode, 0) << output.standardError.toStdString();
    return linesOf(output.standardOutput);
}

// What zsh's completion system offers after line.
QSet<QString> zshCompletes(const QString &line)
{
    const ReferenceTools::Output output
        = ReferenceTools::run("zsh", {"-f", OVELIN_ZSH_COMPLETE, Folder + "/zsh", line});
    EXPECT_TRUE(output.isRun) << "zsh is not installed (scripts/install-deps)";
    return linesOf(output.standardOutput);
}

} // namespace

TEST(OvelinBatchShellFiles, helpManualPageAndCompletionsEachHaveEveryOption)
{
    const OvelinBatchFinished help = runOvelinBatch({"--help"});
    ASSERT_EQ(help.status, 0);
    QSet<QString> helped;
    static const QRegularExpression optionLine(
        QStringLiteral("^  (?:(-\\w), |    )(--[\\w-]+)"), QRegularExpression::MultilineOption);
    for (auto match = optionLine.globalMatch(help.out); match.hasNext();) {
        const QRegularExpressionMatch option = match.next();
        helped << option.captured(2);
        if (!option.captured(1).isEmpty())
            helped << option.captured(1);
    }
    EXPECT_EQ(helped, optionNames());

    // The page reads without a warning, and shows each option with its value.
    const ReferenceTools::Output page
        = ReferenceTools::run("groff", {"-man", "-Tutf8", "-P-cbou", "-ww", Folder + "/ovelin-batch.1"});
    ASSERT_TRUE(page.isRun);
    EXPECT_EQ(page.standardError, "");
    for (const KQCommandLineOption &row : optionRows()) {
        const QString value = row.valueForm.isEmpty() ? QString()
            : row.isValueOptional                     ? QStringLiteral("[=%1]").arg(row.valueForm)
                                                      : u' ' + row.valueForm;
        const QString shown = (row.shortName.isEmpty() ? QString() : row.shortName + ", ") + row.name + value;
        // A short one shares its line with its help.
        const QRegularExpression entry(
            QStringLiteral("^       %1( |\n)").arg(QRegularExpression::escape(shown)),
            QRegularExpression::MultilineOption);
        EXPECT_TRUE(entry.match(page.standardOutput).hasMatch()) << shown.toStdString();
    }

    EXPECT_EQ(bashCompletes({"-"}), optionNames());
    EXPECT_EQ(zshCompletes("ovelin-batch -"), optionNames());
}

TEST(OvelinBatchShellFiles, completionsOfferTheChoicesOfAValue)
{
    // The rows that style a watermark take their value once there is one.
    KQBatchOptions options;
    options.watermarks << KQLayoutText {.text = "a"};
    const KQCommandLineOptions table = KQBatchCommandLine::optionTable(options);
    bool isAnyZshChecked = false;
    for (const KQCommandLineOption &row : table.rows()) {
        if (row.choices.isEmpty())
            continue;
        SCOPED_TRACE(row.name.toStdString());
        const QSet<QString> choices(row.choices.cbegin(), row.choices.cend());
        EXPECT_EQ(bashCompletes({row.name, ""}), choices);
        EXPECT_EQ(bashCompletes({row.name, "=", ""}), choices); // --option=value
        // zsh takes a second or so a line: one row shows its completion works.
        if (!isAnyZshChecked)
            EXPECT_EQ(zshCompletes("ovelin-batch " + row.name + ' '), choices);
        isAnyZshChecked = true;
        // Each choice is taken, and the values a refusal lists ("takes
        // rename, replace or stop, not …") are the choices: a value added to
        // the row's take shows here.
        for (const QString &choice : row.choices)
            EXPECT_EQ(row.take(choice), "") << choice.toStdString();
        const QString refusal = row.take("no-such-value");
        static const QRegularExpression listed(QStringLiteral("takes (?:one of )?(.*), not “"));
        const QString values = listed.match(refusal).captured(1);
        ASSERT_FALSE(values.isEmpty()) << refusal.toStdString();
        const QStringList words = values.split(QRegularExpression(QStringLiteral(", | or ")));
        EXPECT_EQ(QSet<QString>(words.cbegin(), words.cend()), choices) << refusal.toStdString();
    }
    EXPECT_TRUE(isAnyZshChecked);
}
