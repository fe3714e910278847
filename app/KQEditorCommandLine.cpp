/*
 * Turns the editor's arguments into KQEditorOptions. parse drops the options that belong to Qt and
 * lets the option table read the rest: each row's take function writes into the options object the
 * table was built on, and operands become inputs. helpText builds the same table on a throwaway
 * object, so a new row serves both reading and help.
 */
#include "app/KQEditorCommandLine.h"

#include "platform/KQCommandLineOptions.h"

namespace {

// The editor's options, one row each; read and --help come from this table.
KQCommandLineOptions optionTable(KQEditorOptions &o)
{
    // The rows hold o by reference, so the table must not outlive it. take returns the problem as
    // text; an empty string means the value was accepted.
    return KQCommandLineOptions({
        {.name = "--profile",
            .valueForm = "NAME|PATH",
            .help = "apply the profile NAME (\"Text/Bold Corner\", or a name of My Profiles) or the package "
                    "folder PATH to the photos",
            .take = [&o](const QString &value) -> QString {
                // An empty profile stands for "not given yet", which works because empty values
                // are refused below.
                if (!o.profile.isEmpty())
                    return QStringLiteral("can be given once");
                if (value.isEmpty())
                    return QStringLiteral("needs a profile name or package");
                o.profile = value;
                return {};
            }},
        {.name = "--list-profiles",
            .help = "print every profile, group and name, and exit",
            .take =
                [&o](const QString &) {
                    o.isListProfiles = true;
                    return QString();
                },
            .endsReading = true},
        {.name = "--help",
            .shortName = "-h",
            .help = "print this help and exit",
            .take =
                [&o](const QString &) {
                    o.isHelp = true;
                    return QString();
                },
            .endsReading = true},
        {.name = "--version",
            .help = "print the version and exit",
            .take =
                [&o](const QString &) {
                    o.isVersion = true;
                    return QString();
                },
            .endsReading = true},
    });
}

// Qt's own options, which QApplication takes out of the arguments itself
// (with a value: the next argument, or after "=").
const QStringList qtOptionsWithValue = {"-platform", "-platformpluginpath", "-platformtheme", "-plugin",
    "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-style", "-stylesheet", "-session", "-display",
    "-geometry", "-title", "-name", "-qmljsdebugger", "-graphicssystem"};
// These take no value, so only the argument itself is dropped; for the list above the next
// argument may go with it.
const QStringList qtFlags = {"-reverse", "-nograb", "-dograb", "-sync", "-widgetcount", "-testability"};

// arguments without Qt's own options, whether written with one dash or two.
QStringList withoutQtOptions(const QStringList &arguments)
{
    // {"-style", "fusion", "a.jpg"} and {"--style=fusion", "a.jpg"} both leave {"a.jpg"}.
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--")) {
            // The "--" is kept for the table to see, and a photo named "-style" after it stays an
            // operand.
            rest << arguments.mid(i); // operands only from here on
            break;
        }
        // Only this copy loses a dash and its "=value" for the comparison; an argument that is not
        // Qt's is passed on as it was written.
        QString name = argument.startsWith(QLatin1String("--")) ? argument.mid(1) : argument;
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const bool hasValue = equals >= 0;
        if (hasValue)
            name.truncate(equals);
        if (qtFlags.contains(name))
            continue;
        if (qtOptionsWithValue.contains(name)) {
            // If the option is the last argument, this moves i past the end and the loop simply
            // stops.
            if (!hasValue)
                ++i; // its value
            continue;
        }
        rest << argument;
    }
    return rest;
}

} // namespace

std::optional<KQEditorOptions> KQEditorCommandLine::parse(const QStringList &arguments, QString *error)
{
    KQEditorOptions options;
    QString problem;
    if (!optionTable(options).read(
            withoutQtOptions(arguments), [&options](const QString &operand) { options.inputs << operand; },
            &problem)) {
        // A caller may pass null for error. Options read before the problem are thrown away, so no
        // half-filled result gets out.
        if (error)
            *error = problem;
        return std::nullopt;
    }
    return options;
}

QString KQEditorCommandLine::helpText()
{
    // The table needs an object to bind to; its values are not used here.
    KQEditorOptions unused;
    return QStringLiteral("Usage: ovelin [--profile NAME|PATH] [PHOTO|FOLDER...]\n"
                          "Opens the editor with those photos (of a folder, the pictures in it) and that\n"
                          "profile's watermarks.\n\nOptions:\n")
        + optionTable(unused).helpText();
}
