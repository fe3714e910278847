#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// SVG documents that try to hang or exhaust the reader, or to make it read
// another file (secretPath, which the caller writes). The reader must refuse
// every one of them as unreadable; photo import must survive them.
namespace HostileSVGDocuments {

struct Document
{
    const char *name;
    QByteArray contents;
};

QList<Document> documents(const QString &secretPath);

} // namespace HostileSVGDocuments
