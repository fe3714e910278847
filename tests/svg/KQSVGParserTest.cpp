#include "svg/KQSVGParser.h"

#include "svg/KQSVGImage.h"
#include "tests/support/HostileSVGDocuments.h"
#include "tests/support/TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(KQSVGParser, readsPathsInDocumentOrderAndTheViewBox)
{
    auto parser
        = KQSVGParser::initWithSVGData("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                       "viewBox=\"1 2 30 40\"><defs><rect width=\"1\"/></defs>"
                                       "<text>hi</text><g><circle r=\"1\"/></g><use/><line x2=\"5\"/></svg>");
    EXPECT_TRUE(parser->parseSVGDocument());
    EXPECT_EQ(parser->outcome(), KQSVGParser::Outcome::Parsed);
    EXPECT_EQ(parser->viewBox(), QRectF(1, 2, 30, 40));
    ASSERT_EQ(parser->paths().size(), 2); // definitions are drawn only where they are used
    EXPECT_EQ(parser->paths()[0].path().elementCount(), 13);
    EXPECT_EQ(parser->paths()[1].path().elementCount(), 2);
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
    const QList<HostileSVGDocuments::Document> cases = HostileSVGDocuments::documents(secretPath);
    for (const HostileSVGDocuments::Document &c : cases) {
        SCOPED_TRACE(c.name);
        auto parser = KQSVGParser::initWithSVGData(c.contents);
        EXPECT_FALSE(parser->parseSVGDocument());
        EXPECT_EQ(parser->outcome(), KQSVGParser::Outcome::Unreadable) << parser->errorString().toStdString();
        EXPECT_TRUE(parser->paths().isEmpty());
        EXPECT_EQ(parser->viewBox(), QRectF());
    }
    EXPECT_FALSE(KQSVGImage::imageWithData(cases[0].contents));
    EXPECT_FALSE(KQSVGImage::imageWithData(cases[13].contents));
}

TEST(KQSVGParser, limitsAreTheCallersToChoose)
{
    const QByteArray document = "<svg viewBox=\"0 0 10 10\"><g><rect width=\"1\" height=\"1\"/><rect "
                                "width=\"1\" height=\"1\"/></g></svg>";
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
        {"bytes", {.maximumBytes = 60}, false},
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
