#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What `ovelin [--profile NAME|PATH] [PHOTO|FOLDER...]` asks for.
struct KQEditorOptions
{
    // A profile name ("Group/Name" or "Name") or a package folder; empty: none.
    QString profile {};
    // Photos and folders to import, in order.
    QStringList inputs {};
    bool isListProfiles = false;
    bool isHelp = false;
    bool isVersion = false;
};

// The editor's command line, read from one table of options.
class KQEditorCommandLine
{
public:
    // arguments without the program name. None, with a message for the user
    // in *error, for an unknown option, a missing value or a repeated one.
    // "--" ends the options; "--profile=P" is the same as "--profile P".
    static std::optional<KQEditorOptions> parse(const QStringList &arguments, QString *error);

    // The text of --help, made from the same table.
    static QString helpText();
};
