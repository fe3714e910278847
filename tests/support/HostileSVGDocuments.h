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

// SVG documents that read quickly but would take minutes to draw: dashes far
// finer than the stroke is long, more fills than a drawing has time for, and
// a filled shape whose edges cross every row thousands of times. The reader
// keeps them; drawing applies its bounds (a solid stroke, the drawing's
// deadline, a plain fill) and ends within seconds.
QList<Document> slowToDrawDocuments();

// A filled polyline of points whose edges run from the top of a 2000 × 2000
// page to its bottom and back, each crossing all the others.
QByteArray zigzag(int points);

} // namespace HostileSVGDocuments
