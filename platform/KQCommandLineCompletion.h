#pragma once

#include "platform/KQCommandLineOptions.h"

#include <QString>

// Shell completion scripts made from a command's option table: every option
// by each of its names, and for a value the row's choices, files or folders
// (KQCommandLineOption::choices). Operands complete as files and folders.
namespace KQCommandLineCompletion {

// For bash-completion (share/bash-completion/completions/PROGRAM).
QString bash(const KQCommandLineOptions &options, const QString &program);

// For zsh's completion system (share/zsh/site-functions/_PROGRAM);
// operandDescription says what the operands are ("photo or folder").
QString zsh(const KQCommandLineOptions &options, const QString &program, const QString &operandDescription);

} // namespace KQCommandLineCompletion
