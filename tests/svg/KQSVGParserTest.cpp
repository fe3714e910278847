#include "svg/KQSVGParser.h"

#include "svg/KQSVGImage.h"
#include "tests/support/TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray repeated(const QByteArray &piece, int count)
{
    QByteArray result;
    result.reserve(piece.size() * count);
    for (int i = 0; i < count; ++i)
        result += piece;
    return result;
}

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

TEST(KQSVGParser, readsPathsInDocumentOrderAndTheViewBox)
{
    auto parser
        = KQSVGParser::initWithSVGData("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                       "viewBox=\"1 2 30 40\"><defs><rect width=\"1\"/></defs>"
                                       "<text>hi</text><g><circle r=\"1\"/></g><use/><line x2=\"5\"/></svg>");
    EXPECT_TRUE(parser->parseSVGDocument());
    EXPECT_EQ(parser->outcome(), KQSVGParser::Outcome::Parsed);
    EXPECT_EQ(parser->viewBox(), QRectF(1, 2, 30, 40));
    ASSERT_EQ(parser->paths().size(), 3); // children of unknown elements are still read
    EXPECT_EQ(parser->paths()[0].path().elementCount(), 5);
    EXPECT_EQ(parser->paths()[2].path().elementCount(), 2);
}

TEST(KQSVGParser, legitimateDocumentTypesAreReadWithoutFetchingAnything)
{
    const QByteArray document = "<?xml version=\"1.0\"?><!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                                "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [<!ENTITY ns_svg "
                                "\"http://www.w3.org/2000/svg\">"
                                "<!ENTITY w \"20\">]><svg xmlns=\"&ns_svg;\" viewBox=\"0 0 40 40\"><rect "
                                "width=\"&w;\" height=\"5\"/>"
                                "<text>&amp; &#65; &ns_svg;</text></svg>";
    auto parser = KQSVGParser::initWithSVGData(document);
    EXPECT_TRUE(parser->parseSVGDocument()) << parser->errorString().toStdString();
    ASSERT_EQ(parser->paths().size(), 1);
    EXPECT_EQ(parser->paths()[0].path().boundingRect().width(), 20);
}

// Every hostile document is refused outright, before it costs much: no picture,
// nothing kept, nothing read from elsewhere.
TEST(KQSVGParser, hostileDocumentsAreUnreadable)
{
    TemporaryFolder folder;
    const QString secretPath = folder.filePath("secret.xml");
    {
        QFile secret(secretPath);
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write("<rect width=\"10\" height=\"10\"/>");
    }
    const QByteArray secretUrl = "file://" + secretPath.toUtf8();
    const QByteArray bigEntity = "<!DOCTYPE svg [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>";

    struct Case
    {
        const char *name;
        QByteArray document;
    } cases[] = {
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
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto parser = KQSVGParser::initWithSVGData(c.document);
        EXPECT_FALSE(parser->parseSVGDocument());
        EXPECT_EQ(parser->outcome(), KQSVGParser::Outcome::Unreadable) << parser->errorString().toStdString();
        EXPECT_TRUE(parser->paths().isEmpty());
        EXPECT_EQ(parser->viewBox(), QRectF());
    }
    EXPECT_FALSE(KQSVGImage::imageWithData(cases[0].document));
    EXPECT_FALSE(KQSVGImage::imageWithData(cases[13].document));
}

TEST(KQSVGParser, limitsAreTheCallersToChoose)
{
    const QByteArray document = "<svg viewBox=\"0 0 10 10\"><g><rect/><rect/></g></svg>";
    struct Case
    {
        const char *name;
        KQSVGLimits limits;
        bool isReadable;
    } cases[] = {
        {"defaults", {}, true},
        {"elements", {.maximumElements = 3}, false},
        {"elements just enough", {.maximumElements = 4}, true},
        {"depth", {.maximumDepth = 2}, false},
        {"path commands", {.maximumPathCommands = 0}, true}, // rectangles take no path commands
        {"page", {.maximumPageSide = 9}, false},
        {"bytes", {.maximumBytes = 20}, false},
        {"time", {.timeLimit = std::chrono::milliseconds(0)}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto parser = KQSVGParser::initWithSVGData(document, c.limits);
        EXPECT_EQ(parser->parseSVGDocument(), c.isReadable);
        EXPECT_EQ(parser->isUnreadable(), !c.isReadable);
        EXPECT_EQ(parser->paths().size(), c.isReadable ? 2 : 0);
    }
}
