/*
 * Assembles small PDF and EPS files as literal text, plus repeatable noise; the special cases
 * reuse the two templates, except the huge EPS, which needs its own bounding box.
 */
#include "tests/support/HostileVectorDocuments.h"

namespace HostileVectorDocuments {

QByteArray handWrittenPdf(const QByteArray &pageKeys, const QByteArray &content)
{
    // The page tree sets no MediaBox, so pageKeys has to bring one. Length counts content alone,
    // not the newline before endstream.
    return "%PDF-1.4\n"
           "1 0 obj <</Type /Catalog /Pages 2 0 R>> endobj\n"
           "2 0 obj <</Type /Pages /Kids [3 0 R] /Count 1>> endobj\n"
           "3 0 obj <</Type /Page /Parent 2 0 R /Contents 4 0 R "
        + pageKeys + ">> endobj\n4 0 obj <</Length " + QByteArray::number(content.size()) + ">> stream\n"
        + content + "\nendstream endobj\ntrailer <</Root 1 0 R>>\n%%EOF\n";
}

QByteArray epsWithProgram(const QByteArray &program)
{
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n%%EndComments\n" + program
        + "\n0 setgray 0 0 100 100 rectfill\nshowpage\n";
}

QByteArray garbage(int bytes)
{
    QByteArray data(bytes, '\0');
    quint32 state = 12345;
    for (char &c : data) {
        // Unsigned arithmetic wraps at 2^32. The top byte is taken because the lowest bit merely
        // alternates; the first byte is 5.
        state = state * 1664525u + 1013904223u;
        c = char(state >> 24);
    }
    return data;
}

QByteArray hugePagePdf()
{
    return handWrittenPdf("/MediaBox [0 0 100000 100000]");
}

QByteArray hugeBoundingBoxEps()
{
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100000000 100000000\n%%EndComments\n"
           "0 0 100000000 100000000 rectfill\nshowpage\n";
}

QByteArray endlessEps()
{
    return epsWithProgram("{} loop");
}

QByteArray memoryFloodEps()
{
    // Each pass nests the previous keep inside the new one, so every array stays reachable and
    // cannot be reclaimed.
    return epsWithProgram("/keep [] def { /keep [ keep 4194304 array ] def } loop");
}

} // namespace HostileVectorDocuments
