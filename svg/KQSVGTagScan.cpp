#include "svg/KQSVGTagScan.h"

namespace KQSVGTagScan {

namespace {

// The position after the first terminator at or after from; the end when there is none.
qsizetype after(const QByteArray &document, qsizetype from, const char *terminator)
{
    const qsizetype at = document.indexOf(terminator, from);
    return at < 0 ? document.size() : at + qsizetype(qstrlen(terminator));
}

} // namespace

bool hasTagWithMoreAttributesThan(const QByteArray &document, int limit)
{
    const qsizetype size = document.size();
    qsizetype i = 0;
    while (i < size) {
        i = document.indexOf('<', i);
        if (i < 0)
            return false;
        const QByteArrayView rest = QByteArrayView(document).sliced(i);
        if (rest.startsWith("<!--")) {
            i = after(document, i + 4, "-->");
            continue;
        }
        if (rest.startsWith("<![CDATA[")) {
            i = after(document, i + 9, "]]>");
            continue;
        }
        if (rest.startsWith("<?")) {
            i = after(document, i + 2, "?>");
            continue;
        }
        // End tags and declarations hold no attributes; an entity value with
        // markup in it is looked at where it stands.
        if (rest.startsWith("</") || rest.startsWith("<!")) {
            i += 2;
            continue;
        }
        int attributes = 0;
        char quote = 0;
        for (++i; i < size; ++i) {
            const char c = document[i];
            if (quote) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                if (++attributes > limit)
                    return true;
            } else if (c == '>' || c == '<') {
                break;
            }
        }
    }
    return false;
}

} // namespace KQSVGTagScan
