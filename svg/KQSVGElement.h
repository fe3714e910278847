#pragma once

#include "svg/KQSVGAttributes.h"

#include <QList>
#include <QString>

// One element of an SVG document as read: its qualified name, attributes,
// children (indices into the document's list of elements) and, for "style"
// elements, its text.
struct KQSVGElement
{
    QString name;
    KQSVGAttributes attributes;
    int parent = -1;
    QList<int> children;
    QString text;
    // Elements in the subtree this one heads, itself included.
    qint64 subtreeSize = 1;
};
