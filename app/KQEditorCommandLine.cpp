#include "app/KQEditorCommandLine.h"

#include <functional>

namespace {

struct Option
{
    const char *name;
    // Empty for a flag.
    const char *valueName;
    const char *help;
    std::function<bool(KQEditorOptions &, const QString &value)> apply;
};

const QList<Option> &options()
{
    static const QList<Option> table{
        {"--profile", "NAME|PATH",
         "apply profile NAME (\"Text/Bold Corner\" or a name of My Profiles) or the package folder PATH",
         [](KQEditorOptions &o, const QString &value) {
             if (!o.profile.isEmpty())
                 return false;
             o.profile = value;
             return true;
         }},
        {"--help", "", "print this help and exit",
         [](KQEditorOptions &o, const QString &) { return o.isHelp = true; }},
        {"--version", "", "print the version and exit",
         [](KQEditorOptions &o, const QString &) { return o.isVersion = true; }},
    };
    return table;
}

const Option *optionNamed(const QString &name)
{
    for (const Option &option : options()) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

} // namespace

std::optional<KQEditorOptions> KQEditorCommandLine::parse(const QStringList &arguments, QString *error)
{
    KQEditorOptions result;
    bool isOptionsEnd = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (isOptionsEnd || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            result.inputs << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            isOptionsEnd = true;
            continue;
        }
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        const Option *option = optionNamed(name == QLatin1String("-h") ? QStringLiteral("--help") : name);
        if (!option) {
            *error = QStringLiteral("unknown option %1 (see --help)").arg(name);
            return std::nullopt;
        }
        QString value;
        if (*option->valueName) {
            if (equals >= 0) {
                value = argument.mid(equals + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            }
            if (value.isEmpty()) {
                *error = QStringLiteral("%1 needs a value: %1 %2").arg(name, QLatin1String(option->valueName));
                return std::nullopt;
            }
        } else if (equals >= 0) {
            *error = QStringLiteral("%1 takes no value").arg(name);
            return std::nullopt;
        }
        if (!option->apply(result, value)) {
            *error = QStringLiteral("%1 can be given once").arg(name);
            return std::nullopt;
        }
    }
    return result;
}

QString KQEditorCommandLine::helpText()
{
    QString text = QStringLiteral("Usage: ovelin [--profile NAME|PATH] [PHOTO|FOLDER...]\n"
                                  "Opens the editor with those photos (a folder: the pictures in it) and that\n"
                                  "profile's watermarks.\n\nOptions:\n");
    for (const Option &option : options()) {
        const QString head = *option.valueName ? QStringLiteral("%1 %2").arg(QLatin1String(option.name),
                                                                             QLatin1String(option.valueName))
                                               : QLatin1String(option.name);
        text += QStringLiteral("  %1  %2\n").arg(head, -20).arg(QLatin1String(option.help));
    }
    return text;
}
