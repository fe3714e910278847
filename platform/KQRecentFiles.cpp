/*
 * Reads and rewrites the XBEL list of recent files as a stream of XML tokens. entriesOf() picks
 * out one application's bookmarks; add() builds the whole new list in memory, updating the
 * bookmarks it finds and appending the others, and saves it only once the old list has been read
 * to its end without error. Both load the file through readList(), and hrefOf() gives the text by
 * which add() recognises a file's bookmark. The list's path is settled when the object is made, so
 * useDesktopListPath() has to be called before that.
 */
#include "platform/KQRecentFiles.h"

#include "platform/KQFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// Other desktops' lists can grow large; one past this is not read at all.
constexpr qint64 maxListBytes = 16 * 1024 * 1024;

const QString bookmarkNamespace = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString mimeNamespace = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

QString timeStamp(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

QString hrefOf(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

// A missing file counts as an empty list and succeeds, which is how add() comes to start a new
// one; a file that is too large or cannot be opened fails.
bool readList(const QString &path, QByteArray *data, QString *error)
{
    QFile file(path);
    if (!file.exists()) {
        data->clear();
        return true;
    }
    if (file.size() > maxListBytes)
        return KQFail(error,
            QStringLiteral("the list of recent files is larger than %1 MB").arg(maxListBytes >> 20), false);
    if (!file.open(QIODevice::ReadOnly))
        return KQFail(error, file.errorString(), false);
    *data = file.readAll();
    return true;
}

void writeApplication(QXmlStreamWriter &out, const QString &application, const QString &exec,
    const QString &modified, int count)
{
    // An empty element closes itself, so its attributes follow directly and no writeEndElement()
    // may be called for it.
    out.writeEmptyElement(QStringLiteral("bookmark:application"));
    out.writeAttribute(QStringLiteral("name"), application);
    out.writeAttribute(QStringLiteral("exec"), exec);
    out.writeAttribute(QStringLiteral("modified"), modified);
    out.writeAttribute(QStringLiteral("count"), QString::number(count));
}

// A complete entry for a file new to the list, with the given application as its only one and a
// count of 1. The prefixes are written as plain text, so the enclosing xbel element has to declare
// them.
void writeBookmark(QXmlStreamWriter &out, const QString &href, const QString &path,
    const QString &application, const QString &exec, const QString &now)
{
    out.writeStartElement(QStringLiteral("bookmark"));
    out.writeAttribute(QStringLiteral("href"), href);
    out.writeAttribute(QStringLiteral("added"), now);
    out.writeAttribute(QStringLiteral("modified"), now);
    out.writeAttribute(QStringLiteral("visited"), now);
    out.writeStartElement(QStringLiteral("info"));
    out.writeStartElement(QStringLiteral("metadata"));
    out.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
    out.writeEmptyElement(QStringLiteral("mime:mime-type"));
    out.writeAttribute(QStringLiteral("type"), QMimeDatabase().mimeTypeForFile(path).name());
    out.writeStartElement(QStringLiteral("bookmark:applications"));
    writeApplication(out, application, exec, now, 1);
    out.writeEndElement();
    out.writeEndElement();
    out.writeEndElement();
    out.writeEndElement();
}

} // namespace

KQRecentFiles::KQRecentFiles(QString path)
    : m_path(path.isEmpty() ? desktopListPath() : std::move(path))
{ }

namespace {
QString &desktopListOverride()
{
    static QString path;
    return path;
}
} // namespace

void KQRecentFiles::useDesktopListPath(const QString &path)
{
    desktopListOverride() = path;
}

QString KQRecentFiles::desktopListPath()
{
    if (!desktopListOverride().isEmpty())
        return desktopListOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/recently-used.xbel";
}

QList<KQRecentFiles::Entry> KQRecentFiles::entriesOf(const QString &application, int count) const
{
    QByteArray data;
    if (!readList(m_path, &data, nullptr))
        return {};
    QList<Entry> entries;
    QXmlStreamReader in(data);
    // Application elements lie inside their bookmark, so this still holds the enclosing bookmark's
    // address when one is met. Malformed XML ends the loop, and the entries found up to there are
    // returned.
    QString href;
    while (!in.atEnd() && !in.hasError()) {
        if (in.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (in.name() == u"bookmark" && in.namespaceUri().isEmpty()) {
            href = in.attributes().value(QStringLiteral("href")).toString();
        } else if (in.name() == u"application" && in.namespaceUri() == bookmarkNamespace
            && in.attributes().value(QStringLiteral("name")) == application) {
            const QUrl url(href);
            if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile()))
                entries.append({url.toLocalFile(),
                    QDateTime::fromString(
                        in.attributes().value(QStringLiteral("modified")).toString(), Qt::ISODateWithMs)});
        }
    }
    // Stable, because all paths of one add() call carry the same time and should keep their order
    // in the file; the cut comes after the sort so that it drops the oldest.
    std::stable_sort(
        entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.used > b.used; });
    if (entries.size() > count)
        entries.resize(count);
    return entries;
}

bool KQRecentFiles::add(
    const QStringList &paths, const QString &application, const QString &exec, QString *error)
{
    QByteArray data;
    if (!readList(m_path, &data, error))
        return false;
    const QString now = timeStamp(QDateTime::currentDateTimeUtc());
    QHash<QString, QString> pending; // href → path, of those not in the list yet
    for (const QString &path : paths)
        pending.insert(hrefOf(path), path);

    QByteArray written;
    QXmlStreamWriter out(&written);
    out.setAutoFormatting(true);
    if (data.isEmpty()) {
        out.writeStartDocument();
        out.writeStartElement(QStringLiteral("xbel"));
        out.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        out.writeNamespace(bookmarkNamespace, QStringLiteral("bookmark"));
        out.writeNamespace(mimeNamespace, QStringLiteral("mime"));
        for (auto it = pending.cbegin(); it != pending.cend(); ++it)
            writeBookmark(out, it.key(), it.value(), application, exec, now);
        out.writeEndDocument();
    } else {
        // A copy token by token: a bookmark of ours gets new times and our
        // application's entry; everything else stays as it was.
        QXmlStreamReader in(data);
        QString current; // href of the bookmark being copied, when it is one of ours
        // Both flags are reset at each bookmark of ours and tell its closing tags what still has
        // to be added.
        bool sawOurApplication = false;
        bool sawApplications = false;
        while (!in.atEnd()) {
            in.readNext();
            if (in.hasError())
                break;
            if (in.isStartElement() && in.name() == u"bookmark" && in.namespaceUri().isEmpty()) {
                const QString href = in.attributes().value(QStringLiteral("href")).toString();
                if (pending.contains(href)) {
                    current = href;
                    sawOurApplication = sawApplications = false;
                    // Written by hand, since writeCurrentToken() would copy the old times; "added"
                    // and other attributes keep their values. The bookmark's children come in
                    // later rounds, while current is set.
                    out.writeStartElement(in.qualifiedName().toString());
                    for (const QXmlStreamAttribute &attribute : in.attributes()) {
                        const bool isTime = attribute.qualifiedName() == u"modified"
                            || attribute.qualifiedName() == u"visited";
                        out.writeAttribute(attribute.qualifiedName().toString(),
                            isTime ? now : attribute.value().toString());
                    }
                    continue;
                }
            }
            if (!current.isEmpty() && in.isStartElement() && in.namespaceUri() == bookmarkNamespace) {
                if (in.name() == u"applications")
                    sawApplications = true;
                if (in.name() == u"application"
                    && in.attributes().value(QStringLiteral("name")) == application) {
                    sawOurApplication = true;
                    // The count goes up by one, "4" becoming 5; a missing or non-numeric count
                    // reads as 0 and becomes 1.
                    writeApplication(out, application, exec, now,
                        in.attributes().value(QStringLiteral("count")).toInt() + 1);
                    // Reads past the old element's end tag. If that tag were copied, it would
                    // close one element too many, as the replacement is closed already.
                    in.skipCurrentElement();
                    continue;
                }
            }
            if (!current.isEmpty() && in.isEndElement()) {
                // Our application was not among those listed, so it goes in last, before the
                // closing tag is copied below.
                if (in.name() == u"applications" && in.namespaceUri() == bookmarkNamespace
                    && !sawOurApplication) {
                    writeApplication(out, application, exec, now, 1);
                    sawOurApplication = true;
                } else if (in.name() == u"bookmark" && in.namespaceUri().isEmpty()) {
                    if (!sawApplications) {
                        // A bookmark without applications: ours goes in its own metadata.
                        out.writeStartElement(QStringLiteral("info"));
                        out.writeStartElement(QStringLiteral("metadata"));
                        out.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
                        out.writeStartElement(QStringLiteral("bookmark:applications"));
                        writeApplication(out, application, exec, now, 1);
                        out.writeEndElement();
                        out.writeEndElement();
                        out.writeEndElement();
                    }
                    // What is left in pending at the end of the list is what has no bookmark yet.
                    // A second bookmark with the same href is no longer found there and is copied
                    // unchanged.
                    pending.remove(current);
                    current.clear();
                }
            }
            // New bookmarks have to go in before the root's closing tag is copied. With a.jpg
            // listed and b.jpg not, a.jpg has left pending by now and only b.jpg is written.
            if (in.isEndElement() && in.name() == u"xbel") {
                for (auto it = pending.cbegin(); it != pending.cend(); ++it)
                    writeBookmark(out, it.key(), it.value(), application, exec, now);
                pending.clear();
            }
            if (in.tokenType() == QXmlStreamReader::Characters && in.isWhitespace())
                continue; // the writer indents
            out.writeCurrentToken(in);
        }
        // After an error, written holds just the part copied so far; returning before the file is
        // opened keeps it off the disk.
        if (in.hasError())
            return KQFail(error,
                QStringLiteral("the list of recent files cannot be read (%1); it is left as it is")
                    .arg(in.errorString()),
                false);
    }

    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the list on commit(), so a failed write
    // leaves the old list whole and other programs do not see half of a new one.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(written) != written.size() || !file.commit())
        return KQFail(error, file.errorString(), false);
    return true;
}
