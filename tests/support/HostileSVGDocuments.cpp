#include "tests/support/HostileSVGDocuments.h"

namespace HostileSVGDocuments {

namespace {

QByteArray repeated(const QByteArray &piece, int count)
{
    QByteArray result;
    result.reserve(piece.size() * count);
    for (int i = 0; i < count; ++i)
        result += piece;
    return result;
}

// Each entity holds ten references to the one before, so lol1 expands to 10 copies of "lol" and
// lol9 to 10^9, about 3 GB from roughly 1 KB of source. The expansion happens only if use refers
// to lol9; use is pasted in as raw markup.
QByteArray billionLaughs(const QByteArray &use)
{
    QByteArray document = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY lol0 \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        document += "<!ENTITY lol" + QByteArray::number(i) + " \""
            + repeated("&lol" + QByteArray::number(i - 1) + ";", 10) + "\">";
    }
    return document + "]><svg viewBox=\"0 0 10 10\"><rect width=\"1\" height=\"1\"/>" + use + "</svg>";
}

} // namespace

QByteArray zigzag(int points)
{
    // x advances by 7919 modulo 2000 while y alternates: the first points are 0,0 then 1919,2000
    // then 1838,0. The product is an int, so points must not exceed 271182.
    QByteArray list;
    for (int i = 0; i < points; ++i)
        list += QByteArray::number(i * 7919 % 2000) + "," + QByteArray::number(i % 2 * 2000) + " ";
    return "<svg viewBox=\"0 0 2000 2000\"><polyline fill=\"#FF0000\" points=\"" + list + "\"/></svg>";
}

QList<Document> documents(const QString &secretPath)
{
    const QByteArray secretUrl = "file://" + secretPath.toUtf8();
    const QByteArray bigEntity = "<!DOCTYPE svg [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>";

    return {
        {"deep nesting",
            "<svg viewBox=\"0 0 10 10\">" + repeated("<g>", 300) + "<rect/>" + repeated("</g>", 300)
                + "</svg>"},
        {"endless nesting", repeated("<g>", 200000)},
        {"huge element count", "<svg viewBox=\"0 0 10 10\">" + repeated("<g/>", 500001) + "</svg>"},
        {"huge path data",
            "<svg viewBox=\"0 0 10 10\"><path d=\"M0,0" + repeated(" L1,1", 2000001) + "\"/></svg>"},
        {"huge points list",
            "<svg viewBox=\"0 0 10 10\"><polygon points=\"" + repeated("1,1 ", 2000001) + "\"/></svg>"},
        {"path data spread over shapes",
            "<svg viewBox=\"0 0 10 10\">" + repeated("<path d=\"" + repeated("L1,1", 1000) + "\"/>", 2001)
                + "</svg>"},
        {"enormous page", "<svg viewBox=\"0 0 1e30 1e30\"><rect width=\"1\" height=\"1\"/></svg>"},
        {"negative page", "<svg viewBox=\"0 0 -10 10\"><rect width=\"1\" height=\"1\"/></svg>"},
        {"billion laughs in text", billionLaughs("<text>&lol9;</text>")},
        {"billion laughs in an attribute", billionLaughs("<rect id=\"&lol9;\"/>")},
        {"one entity used very often",
            bigEntity + "<svg viewBox=\"0 0 10 10\"><rect width=\"1\" id=\"" + repeated("&e;", 20000)
                + "\"/></svg>"},
        {"self-referencing entities",
            "<!DOCTYPE svg [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><svg viewBox=\"0 0 10 10\"><rect "
            "id=\"&a;\"/></svg>"},
        {"external entity in text",
            "<!DOCTYPE svg [<!ENTITY x SYSTEM \"" + secretUrl + "\">]><svg viewBox=\"0 0 10 10\">&x;</svg>"},
        {"external entity in an attribute",
            "<!DOCTYPE svg [<!ENTITY x SYSTEM \"" + secretUrl
                + "\">]><svg viewBox=\"0 0 10 10\"><rect id=\"&x;\"/></svg>"},
        {"public external entity",
            "<!DOCTYPE svg [<!ENTITY x PUBLIC \"-//X//Y\" \"" + secretUrl
                + "\">]><svg viewBox=\"0 0 10 10\">&x;</svg>"},
        {"one element with a hundred thousand attributes",
            "<svg viewBox=\"0 0 10 10\"><rect width=\"1\" height=\"1\"" +
                [] {
                    QByteArray attributes;
                    for (int i = 0; i < 100000; ++i)
                        attributes += " a" + QByteArray::number(i) + "=\"\"";
                    return attributes;
                }()
                + "/></svg>"},
        {"self-crossing polyline of a hundred thousand points", zigzag(100000)},
        {"use of its own group",
            "<svg viewBox=\"0 0 10 10\"><g id=\"a\"><rect width=\"1\" height=\"1\"/><use "
            "href=\"#a\"/></g></svg>"},
        {"uses that refer to each other",
            "<svg viewBox=\"0 0 10 10\"><use id=\"a\" href=\"#b\"/><use id=\"b\" href=\"#a\"/></svg>"},
        {"uses copying uses ten times over, ten deep",
            [] {
                QByteArray document
                    = "<svg viewBox=\"0 0 10 10\"><defs><rect id=\"u0\" width=\"1\" height=\"1\"/>";
                for (int i = 1; i <= 10; ++i)
                    document += "<g id=\"u" + QByteArray::number(i) + "\">"
                        + repeated("<use href=\"#u" + QByteArray::number(i - 1) + "\"/>", 10) + "</g>";
                return document + "</defs><use href=\"#u10\"/></svg>";
            }()},
        {"a chain of uses deeper than the limit",
            [] {
                QByteArray document
                    = "<svg viewBox=\"0 0 10 10\"><defs><rect id=\"c0\" width=\"1\" height=\"1\"/>";
                for (int i = 1; i <= 40; ++i)
                    document += "<use id=\"c" + QByteArray::number(i) + "\" href=\"#c"
                        + QByteArray::number(i - 1) + "\"/>";
                return document + "</defs><use href=\"#c40\"/></svg>";
            }()},
    };
}

QList<Document> slowToDrawDocuments()
{
    return {
        {"circle with dashes far finer than its stroke",
            "<svg viewBox=\"0 0 2000 2000\"><circle cx=\"1000\" cy=\"1000\" r=\"900\" fill=\"none\" "
            "stroke=\"#FF0000\" stroke-width=\"100\" stroke-dasharray=\"0.01 0.01\"/></svg>"},
        {"more page-sized fills than the drawing has time for",
            "<svg viewBox=\"0 0 2000 2000\">"
                + repeated("<rect width=\"2000\" height=\"2000\" fill=\"#FF0000\" opacity=\"0.5\"/>", 100000)
                + "</svg>"},
        {"self-crossing polyline of twenty thousand points", zigzag(20000)},
        {"circle of one dash and a gap that overflows on the device",
            "<svg viewBox=\"0 0 2000 2000\"><circle cx=\"1000\" cy=\"1000\" r=\"900\" fill=\"none\" "
            "stroke=\"#FF0000\" stroke-width=\"100\" stroke-dasharray=\"3 1e308\"/></svg>"},
        {"eight nested clips, each a self-crossing polygon of two thousand points",
            [] {
                QByteArray clips, opening, closing;
                for (int k = 0; k < 8; ++k) {
                    QByteArray points;
                    for (int i = 0; i < 2000; ++i)
                        points += QByteArray::number((i * 7919 + k) % 2000) + ","
                            + QByteArray::number(i % 2 * 2000) + " ";
                    clips += "<clipPath id=\"c" + QByteArray::number(k) + "\"><polygon points=\"" + points
                        + "\"/></clipPath>";
                    opening += "<g clip-path=\"url(#c" + QByteArray::number(k) + ")\">";
                    closing += "</g>";
                }
                return "<svg viewBox=\"0 0 2000 2000\"><defs>" + clips + "</defs>" + opening
                    + "<rect width=\"2000\" height=\"2000\" fill=\"#FF0000\"/>" + closing + "</svg>";
            }()},
    };
}

} // namespace HostileSVGDocuments
