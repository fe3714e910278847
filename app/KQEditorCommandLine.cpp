/*
 * Turns the editor's arguments into KQEditorOptions and prints their help, both from one table.
 * Each row's handler writes straight into the options object the table was built with, so a new
 * option needs a row and a field but no parsing code.
 */
#include "app/KQEditorCommandLine.h"

#include "platform/KQCommandLineOptions.h"

namespace {

// The editor's options, one row each; read and --help come from this table.
KQCommandLineOptions optionTable(KQEditorOptions &o)
{
    // The handlers hold o by reference, so the table must not outlive it. A handler returns an
    // empty string when it accepts the value, else the complaint.
    return KQCommandLineOptions({
        {.name = "--profile",
            .valueForm = "NAME|PATH",
            .help = "apply the profile NAME (\"Text/Bold Corner\", or a name of My Profiles) or the package "
                    "folder PATH to the photos",
            .take = [&o](const QString &value) -> QString {
                // Empty values are refused below, so a filled profile proves an earlier --profile:
                // with "--profile A --profile B", the second call finds "A" and refuses "B".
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

} // namespace

std::optional<KQEditorOptions> KQEditorCommandLine::parse(const QStringList &arguments, QString *error)
{
    KQEditorOptions options;
    // Gives read a place for its message even when the caller passes no error pointer.
    QString problem;
    if (!optionTable(options).read(
            arguments, [&options](const QString &operand) { options.inputs << operand; }, &problem)) {
        if (error)
            *error = problem;
        return std::nullopt;
    }
    return options;
}

QString KQEditorCommandLine::helpText()
{
    // The table cannot be built without an options object; this one only serves its handlers.
    KQEditorOptions unused;
    return QStringLiteral("Usage: ovelin [--profile NAME|PATH] [PHOTO|FOLDER...]\n"
                          "Opens the editor with those photos (of a folder, the pictures in it) and that\n"
                          "profile's watermarks.\n\nOptions:\n")
        + optionTable(unused).helpText();
}
