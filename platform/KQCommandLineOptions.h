#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One row of a command line's option table: the option's names, the form of
// its value, its line in --help and what it does with the value. A row
// without a name is a heading: its text stands as it is between the options
// in --help.
struct KQCommandLineOption
{
    QString name = {}; // the long name with its dashes: "--out"
    QString shortName = {}; // "-o"; empty when there is none
    // How --help shows the value ("DIR", "X,Y"); empty for a switch, which
    // takes no value.
    QString valueForm = {};
    QString help = {}; // wrapped to the help column; "\n" breaks a line
    // Takes the value (empty for a switch). The problem with it, worded to
    // follow the option's name ("takes jpg or png, not “gif”"), or empty
    // when the value is taken.
    std::function<QString(const QString &value)> take = {};
    // --help, --version: nothing after this option is read.
    bool endsReading = false;
    // The value is given attached with "=" ("--sharpen=0.6"), or as the next
    // argument when that names no file and take takes it ("--sharpen 0.6");
    // otherwise take gets an empty value and the next argument is not taken.
    bool isValueOptional = false;
    QString heading = {}; // the text of a heading row, lines and indent as they stand
    // Kept: the value is a path, and a name in it that is not UTF-8 keeps its
    // bytes (KQNativePath), as operands do. Shown: any other value, with
    // U+FFFD for such bytes.
    enum class Bytes { Shown, Kept };
    Bytes bytes = Bytes::Shown;
    // The values a shell completes (KQCommandLineCompletion): these words
    // when there are some, else paths when bytes is Kept (folders only when
    // valueForm is "DIR"), else nothing.
    QStringList choices = {};
};

// A command line's options as one table, so that reading the arguments and
// printing --help can never disagree.
class KQCommandLineOptions
{
public:
    explicit KQCommandLineOptions(QList<KQCommandLineOption> rows);

    // Reads arguments (without the program name) in order. An option's value
    // goes to its row's take: attached to a long name with "=" ("--out=DIR")
    // or else the next argument. Every other argument (one not starting with
    // "-", a lone "-", every one after "--") goes to takeOperand. Reading
    // stops after a row that endsReading. False, with a message that names
    // the option as it was written in *error, for an unknown option, a value
    // missing or given to a switch, or a value its row refuses.
    bool read(const QStringList &arguments, const std::function<void(const QString &operand)> &takeOperand,
        QString *error) const;

    // The table as --help shows it: every row in order, an option's names and
    // value form from column 2 (6 when it has no short name), its help from
    // column 26 (on the next line when the names reach into it), wrapped at
    // 79 columns.
    QString helpText() const;

    const QList<KQCommandLineOption> &rows() const { return m_rows; }

private:
    const KQCommandLineOption *rowNamed(const QString &name) const;

    QList<KQCommandLineOption> m_rows;
};
