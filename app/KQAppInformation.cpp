/*
 * Reads the application's name and links from an AppStream metainfo file and a README into a table
 * of strings. installed() picks the files, fromFiles() parses them, and link() checks a value only
 * when it is asked for, so a malformed link stays in the table but is not handed out. A missing
 * file is no error: the name keeps its default and the links are absent.
 */
#include "app/KQAppInformation.h"

#include "platform/KQResourceFolders.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

// AppStream url types and custom keys → the keys of the Help menu's links.
QString linkKeyOf(const QString &appStreamName)
{
    static const QHash<QString, QString> keys {
        {QStringLiteral("homepage"), QStringLiteral("HomePageURL")},
        {QStringLiteral("help"), QStringLiteral("SupportURL")},
        {QStringLiteral("contact"), QStringLiteral("FeedbackURL")},
        {QStringLiteral("RateURL"), QStringLiteral("AppStoreURL")},
    };
    // An unknown name gives an empty string, which fromFiles takes as the sign to skip the
    // element.
    return keys.value(appStreamName);
}

QString firstExisting(const QStringList &candidates)
{
    for (const QString &path : candidates) {
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

} // namespace

KQAppInformation KQAppInformation::installed()
{
    const QString program = QCoreApplication::applicationDirPath();
    const QString metainfo = QStringLiteral("/metainfo/%1.metainfo.xml").arg(QLatin1String(applicationId));
    // mid(9) cuts off "/metainfo", so the second candidate is
    // resources/desktop/org.ovelin.Ovelin.metainfo.xml.
    return fromFiles(firstExisting({program + "/../share" + metainfo,
                         KQSourceTreeFile(QStringLiteral("resources/desktop") + metainfo.mid(9))}),
        firstExisting(
            {program + "/../share/doc/ovelin/README.md", KQSourceTreeFile(QStringLiteral("README.md"))}));
}

KQAppInformation KQAppInformation::fromFiles(const QString &metainfoPath, const QString &readmePath)
{
    KQAppInformation information;
    // Done before the metainfo is opened, so the help link exists even when that file cannot be
    // read.
    if (!readmePath.isEmpty() && QFileInfo(readmePath).isFile())
        information.m_links.insert(QStringLiteral("HelpURL"),
            QUrl::fromLocalFile(QFileInfo(readmePath).absoluteFilePath()).toString());
    QFile file(metainfoPath);
    if (metainfoPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return information;
    QXmlStreamReader xml(&file);
    bool hasName = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView element = xml.name();
        if (element == u"url" || (element == u"value" && xml.attributes().hasAttribute("key"))) {
            // The attribute has to be read first: readElementText moves the reader on to the end
            // tag, which has no attributes.
            const QString which = xml.attributes().value(element == u"url" ? "type" : "key").toString();
            const QString value = xml.readElementText().trimmed();
            if (const QString key = linkKeyOf(which); !key.isEmpty())
                information.m_links.insert(key, value);
        } else if (element == u"name" && !hasName && xml.attributes().value("xml:lang").isEmpty()) {
            // The component's own name comes first; a developer's name later.
            information.m_name = xml.readElementText().trimmed();
            hasName = true;
        }
    }
    return information;
}

std::optional<QUrl> KQAppInformation::link(const QString &key) const
{
    const auto found = m_links.constFind(key);
    if (found == m_links.constEnd())
        return std::nullopt;
    const QUrl url(*found, QUrl::StrictMode);
    // A value without a scheme is relative, and a mailto: one has no host; both give none. A file
    // URL has no host either, so isLocalFile lets the README through.
    if (!url.isValid() || url.isRelative() || (url.host().isEmpty() && !url.isLocalFile()))
        return std::nullopt;
    return url;
}
