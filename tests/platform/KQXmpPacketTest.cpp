#include "platform/KQXmpPacket.h"

#include "platform/KQImageMetadata.h"
#include "platform/KQImageProperties.h"
#include "platform/KQImageSource.h"
#include "platform/KQImageWriter.h"
#include "tests/support/ReferenceTools.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"

#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// A photo manager's packet that the XMP toolkit refuses: the rating is given
// twice, as an attribute and as an element ("Duplicate property").
const QByteArray DuplicatePacket = R"(<?xpacket begin="﻿" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about="" xmlns:xmp="http://ns.adobe.com/xap/1.0/"
    xmlns:tiff="http://ns.adobe.com/tiff/1.0/" xmlns:exif="http://ns.adobe.com/exif/1.0/"
    xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:photoshop="http://ns.adobe.com/photoshop/1.0/"
    xmp:Rating="4" tiff:Orientation="6" exif:GPSLatitude="52,30.0N">
   <xmp:Rating>4</xmp:Rating>
   <photoshop:City>Aberdeen</photoshop:City>
   <dc:subject><rdf:Bag><rdf:li>harbour</rdf:li><rdf:li>dawn</rdf:li></rdf:Bag></dc:subject>
   <dc:creator><rdf:Seq><rdf:li>Old Name</rdf:li></rdf:Seq></dc:creator>
   <exif:GPSLongitude>2,5.0W</exif:GPSLongitude>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
<?xpacket end="w"?>)";

// A packet whose rest lies in an extension ("HasExtendedXMP" names it).
const QByteArray ExtendedPacket = R"(<?xpacket begin="﻿" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about="" xmlns:xmpNote="http://ns.adobe.com/xmp/note/"
    xmlns:photoshop="http://ns.adobe.com/photoshop/1.0/"
    xmpNote:HasExtendedXMP="0123456789ABCDEF0123456789ABCDEF" photoshop:City="Aberdeen"/>
 </rdf:RDF>
</x:xmpmeta>
<?xpacket end="w"?>)";

const QByteArray Extension = R"(<x:xmpmeta xmlns:x="adobe:ns:meta/">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about="" xmlns:photoshop="http://ns.adobe.com/photoshop/1.0/"
    photoshop:History="a long history"/>
 </rdf:RDF>
</x:xmpmeta>)";

QByteArray segment(char marker, const QByteArray &payload)
{
    QByteArray bytes("\xff");
    bytes.append(marker).append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xff));
    return bytes + payload;
}

// A JPEG with packet in its XMP segment, and extension, when given, in one
// extended-XMP segment after it.
QString jpegWithXmp(const TemporaryFolder &folder, const QByteArray &packet, const QByteArray &extension = {})
{
    const QByteArray jpeg = KQEncodeImage(TestImages::quadrants(32, 24), KQImageType::JPEG);
    QByteArray segments = segment('\xe1', QByteArray("http://ns.adobe.com/xap/1.0/", 29) + packet);
    if (!extension.isEmpty()) {
        QByteArray header("http://ns.adobe.com/xmp/extension/", 35);
        header += "0123456789ABCDEF0123456789ABCDEF";
        for (const quint32 number : {quint32(extension.size()), quint32(0)})
            header.append(char(number >> 24))
                .append(char(number >> 16))
                .append(char(number >> 8))
                .append(char(number));
        segments += segment('\xe1', header + extension);
    }
    const QString path = folder.filePath("source.jpg");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(jpeg.left(2) + segments + jpeg.mid(2));
    return path;
}

bool isWellFormed(const QByteArray &xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

TEST(KQXmpPacket, leavesOutAndWritesPropertiesInEitherFormAndCopiesTheRest)
{
    namespace X = KQXmpPacket;
    const X::Edit edit {.isRemoved =
                            [](const QString &namespaceUri, const QString &name) {
                                return (namespaceUri == X::Tiff && name == u"Orientation")
                                    || (namespaceUri == X::Exif && name.startsWith(u"GPS"));
                            },
        .added = {{X::DublinCore, "dc", "creator", "Seq", {"New Name"}},
            {X::DublinCore, "dc", "rights", "Alt", {"© 2027 & co"}}}};
    const std::optional<QByteArray> edited = X::edited(DuplicatePacket, edit);
    ASSERT_TRUE(edited);
    EXPECT_TRUE(isWellFormed(*edited)) << edited->constData();
    for (const char *kept : {"<?xpacket begin=\"\xef\xbb\xbf\"", "<?xpacket end=\"w\"?>", "xmp:Rating=\"4\"",
             "<xmp:Rating>4</xmp:Rating>", "<photoshop:City>Aberdeen</photoshop:City>",
             "<rdf:li>dawn</rdf:li>",
             "<dc:creator xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><rdf:Seq><rdf:li>New Name</rdf:li>",
             "<rdf:li xml:lang=\"x-default\">© 2027 &amp; co</rdf:li>"})
        EXPECT_TRUE(edited->contains(kept)) << kept << "\n" << edited->constData();
    for (const char *gone : {"Orientation", "GPS", "Old Name"})
        EXPECT_FALSE(edited->contains(gone)) << gone << "\n" << edited->constData();

    EXPECT_FALSE(X::edited("<x:xmpmeta><rdf:RDF>", {}));
    EXPECT_FALSE(
        X::edited("<a/>", {.isRemoved = {}, .added = {{X::DublinCore, "dc", "subject", "Bag", {"k"}}}}))
        << "no description to write into";
}

// exiftool's values of tags in the file at path.
QStringList exiftoolValues(const QString &path, const QStringList &tags)
{
    QString error;
    const QList<QStringList> rows = ReferenceTools::exiftoolTable({path}, tags, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return rows.value(0);
}

TEST(KQXmpPacket, aPacketTheToolkitRefusesIsCarriedAsXmlWithTheRunsEdits)
{
    TemporaryFolder folder;
    const auto source = KQImageSource::open(jpegWithXmp(folder, DuplicatePacket));
    ASSERT_TRUE(source);
    const QImage picture = source->decodeImage(0);
    const QVariantMap properties = source->properties(0);
    const QStringList tags {"XMP:City", "XMP:Subject", "XMP:Creator", "XMP:Orientation", "XMP:GPSLongitude"};
    struct Case
    {
        const char *what;
        const char *type;
        KQMetadataStrip strip;
        KQMetadataFields fields;
        QStringList expected;
    };
    const Case cases[] = {
        {"a JPEG", KQImageType::JPEG, KQMetadataStrip::None, {},
            {"Aberdeen", "harbour, dawn", "Old Name", "-", "2 deg 5' 0.00\" W"}},
        {"a TIFF", KQImageType::TIFF, KQMetadataStrip::None, {},
            {"Aberdeen", "harbour, dawn", "Old Name", "-", "2 deg 5' 0.00\" W"}},
        {"GPS stripped and fields set", KQImageType::JPEG, KQMetadataStrip::Gps,
            {.artist = "New Name", .copyright = {}, .keywords = {"sea"}},
            {"Aberdeen", "sea", "New Name", "-", "-"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString out = folder.filePath(QStringLiteral("out-%1").arg(&c - cases));
        QString error;
        ASSERT_TRUE(KQWriteImage(
            picture, out, c.type, {.properties = properties, .strip = c.strip, .fields = c.fields}, &error))
            << error.toStdString();
        EXPECT_EQ(exiftoolValues(out, tags), c.expected);
    }
}

TEST(KQXmpPacket, anExtendedPacketIsLeftOutWholeAndAnUnreadableOneIsNamed)
{
    // One the toolkit reads, and one it refuses (the city given twice).
    const QByteArray refused = QByteArray(ExtendedPacket)
                                   .replace("photoshop:City=\"Aberdeen\"/>",
                                       "photoshop:City=\"Aberdeen\"><photoshop:City>Aberdeen</photoshop:City>"
                                       "</rdf:Description>");
    for (const QByteArray &packet : {ExtendedPacket, refused}) {
        TemporaryFolder folder;
        const auto source = KQImageSource::open(jpegWithXmp(folder, packet, Extension));
        ASSERT_TRUE(source);
        const QString out = folder.filePath("out.jpg");
        ASSERT_TRUE(KQWriteImage(
            source->decodeImage(0), out, KQImageType::JPEG, {.properties = source->properties(0)}));
        EXPECT_EQ(exiftoolValues(out, {"XMP:HasExtendedXMP", "XMP:History", "XMP:City"}),
            (QStringList {"-", "-", "Aberdeen"}));
    }

    TemporaryFolder folder;
    const auto kept = KQImageSource::open(jpegWithXmp(folder, DuplicatePacket));
    const QByteArray packed = kept->properties(0).value(KQImageProperties::SourceMetadata).toByteArray();
    EXPECT_EQ(KQImageMetadata::unpack(packed).xmpProblem(), "");
    const auto broken = KQImageSource::open(jpegWithXmp(folder, "<x:xmpmeta><rdf:RDF>"));
    EXPECT_NE(
        KQImageMetadata::unpack(broken->properties(0).value(KQImageProperties::SourceMetadata).toByteArray())
            .xmpProblem(),
        "");
}

} // namespace
