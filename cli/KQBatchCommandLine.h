#pragma once

#include "cli/KQBatchOptions.h"
#include "platform/KQCommandLineManual.h"
#include "platform/KQCommandLineOptions.h"

#include <QString>
#include <QStringList>

#include <optional>

// The command line of ovelin-batch: options in any order, each watermark
// option (--text, --image) followed by its own placement and style options.
class KQBatchCommandLine
{
public:
    // arguments without the program name. None, with a message for the user
    // in *error, when they do not make a valid command.
    static std::optional<KQBatchOptions> parse(const QStringList &arguments, QString *error);

    // The text of --help.
    static QString helpText();

    // What --help and the manual page say around the option table.
    static KQCommandLineManual manual();

    // Every option of ovelin-batch, each row writing what it reads into
    // options, which must outlive the table.
    static KQCommandLineOptions optionTable(KQBatchOptions &options);
};
