#pragma once

#include "platform/KQCommandLineOptions.h"

#include <QList>
#include <QString>

// The words around a command's option table. Its --help and its manual page
// are both made from them and the one table, so neither can lose an option.
struct KQCommandLineManual
{
    struct Section
    {
        QString title = {}; // "Exit status"; none for one more paragraph of the description
        QString text = {}; // lines as --help shows them
        bool isVerbatim = false; // kept line by line (examples) rather than filled
    };

    QString program = {}; // "ovelin-batch"
    QString summary = {}; // what it does in a few words, for the manual's NAME
    QString synopsis = {}; // after the program's name: "[OPTION]... --out DIR PHOTO|FOLDER..."
    QString description = {}; // paragraphs between blank lines, wrapped as --help shows them
    QList<Section> sections = {}; // after the options, in order

    // "Usage:" with the synopsis, the description, options.helpText() and the
    // sections, each title before its text ("Exit status: 0 when …").
    QString helpText(const KQCommandLineOptions &options) const;

    // The manual page in roff (man(7)): NAME, SYNOPSIS, DESCRIPTION with the
    // untitled sections, OPTIONS with a subsection per heading that ends in
    // ":", and then every titled section.
    QString manPage(const KQCommandLineOptions &options, const QString &version) const;
};
