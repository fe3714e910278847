/*
 * Keeps track, across runs, of which source each output in a folder was drawn from. read() merges
 * the manifest files found there into one list sorted by time, match() hands out positions in it,
 * record() takes such a position as the one to replace, and save() writes the list back. After
 * read() records are blanked, not removed, so positions stay valid, and m_isMatched holds one flag
 * per record at the same position.
 */
#include "batch/KQRunManifest.h"

#include "platform/KQFileSystem.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include <algorithm>

namespace {

const QString FormatName = QStringLiteral("ovelin-run");
constexpr int FormatVersion = 1;
const QString PartPrefix = QStringLiteral(".ovelin-run.");
const QString PartSuffix = QStringLiteral(".json");

// FileName passes both tests too, its second dot counting for prefix and suffix alike, so it is
// ruled out by name.
bool isPartName(const QString &name)
{
    return name != KQRunManifest::FileName && name.startsWith(PartPrefix) && name.endsWith(PartSuffix);
}

// The records in bytes, each tagged with file; false, with the reason, when
// they are not a manifest.
bool parse(const QByteArray &bytes, const QString &file, QList<KQRunRecord> *records, QString *problem)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        *problem = QStringLiteral("%1 is damaged: %2").arg(file, error.errorString());
        return false;
    }
    const QJsonObject top = document.object();
    if (top.value("format").toString() != FormatName || !top.value("records").isArray()) {
        *problem = QStringLiteral("%1 is not a run manifest").arg(file);
        return false;
    }
    if (top.value("version").toInt() > FormatVersion) {
        *problem = QStringLiteral("%1 is of a later version").arg(file);
        return false;
    }
    for (const QJsonValue &value : top.value("records").toArray()) {
        const QJsonObject object = value.toObject();
        // The defaults decide what a missing field means: a size of -1 fails the check below, a
        // modified of -1 is kept, and a written of 0 makes the record the oldest.
        KQRunRecord record {
            .source = {.path = object.value("source").toString(),
                .size = qint64(object.value("size").toDouble(-1)),
                .modified = qint64(object.value("modified").toDouble(-1))},
            .output = object.value("output").toString(),
            .written = qint64(object.value("written").toDouble(0)),
            .file = file,
        };
        // One bad record fails the whole file. Records appended before it stay in the list, so the
        // caller has to clear it.
        if (record.source.path.isEmpty() || record.source.size < 0
            || !KQRunManifest::isSafeOutput(record.output)) {
            *problem = QStringLiteral("%1 is damaged: a record is incomplete").arg(file);
            return false;
        }
        *records << record;
    }
    return true;
}

} // namespace

std::optional<KQRunSource> KQRunSource::of(const QString &file, const QString &path)
{
    const QVariantMap attributes = KQFileSystem::attributes(file);
    if (attributes.isEmpty())
        return std::nullopt;
    return KQRunSource {.path = path,
        .size = attributes.value(KQFileAttributes::Size).toLongLong(),
        .modified = attributes.value(KQFileAttributes::ModificationDate).toDateTime().toMSecsSinceEpoch()};
}

QString KQRunManifest::partName(const KQBatchShard &shard)
{
    if (shard.isWhole())
        return FileName;
    // Shard 2 of 4 gives .ovelin-run.2-of-4.json. With the count in the name, a run split in 4
    // does not overwrite the parts of one split in 3.
    return PartPrefix + QStringLiteral("%1-of-%2").arg(shard.number).arg(shard.count) + PartSuffix;
}

bool KQRunManifest::isSafeOutput(const QString &output)
{
    if (output.isEmpty() || output.startsWith(u'/') || output.contains(QChar(0)))
        return false;
    // Empty names come from doubled or trailing slashes: a//b splits into a, an empty name and b,
    // and is refused.
    const QStringList names = output.split(u'/');
    return std::none_of(names.begin(), names.end(),
        [](const QString &name) { return name.isEmpty() || name == u"." || name == u".."; });
}

KQRunManifest KQRunManifest::read(const QString &folder)
{
    KQRunManifest manifest;
    QStringList files;
    for (const QString &path :
        KQFileSystem::folderEntries(folder, {.depth = {}, .hidden = KQFolderListing::Hidden::Include})) {
        const QString name = path.section(u'/', -1);
        if (name == FileName || isPartName(name))
            files << name;
    }
    if (files.isEmpty())
        return manifest;
    // Parts named by partName() sort before FileName, since a digit comes before the j of json.
    // With the stable sort below, the record from FileName thus counts as the newer one when two
    // were written in the same millisecond.
    std::sort(files.begin(), files.end());
    for (const QString &name : std::as_const(files)) {
        QFile file;
        QString error;
        if (!KQFileSystem::openForReading(file, folder + u'/' + name, &error)) {
            manifest.m_state = State::Damaged;
            manifest.m_problem = QStringLiteral("cannot read %1: %2").arg(name, error);
            manifest.m_records.clear();
            return manifest;
        }
        if (!parse(file.readAll(), name, &manifest.m_records, &manifest.m_problem)) {
            manifest.m_state = State::Damaged;
            manifest.m_records.clear();
            return manifest;
        }
        if (name != FileName)
            manifest.m_partsRead << name;
    }
    std::stable_sort(manifest.m_records.begin(), manifest.m_records.end(),
        [](const KQRunRecord &a, const KQRunRecord &b) { return a.written < b.written; });
    // An output drawn again from another source is that source's alone.
    QSet<QString> outputs;
    // From the newest down, the first record seen of an output is kept: with a.jpg written at 100
    // and at 200, the one of 200 stays. Removing at i does not shift the positions still to be
    // visited.
    for (qsizetype i = manifest.m_records.size() - 1; i >= 0; --i) {
        if (outputs.contains(manifest.m_records.at(i).output))
            manifest.m_records.removeAt(i);
        else
            outputs.insert(manifest.m_records.at(i).output);
    }
    manifest.m_state = State::Read;
    manifest.m_isMatched = QList<bool>(manifest.m_records.size(), false);
    return manifest;
}

qsizetype KQRunManifest::match(
    const KQRunSource &source, bool isPathEnough, const std::function<bool(const KQRunRecord &)> &fits)
{
    auto find = [&](const auto &isSame) -> qsizetype {
        for (qsizetype i = m_records.size() - 1; i >= 0; --i) {
            if (!m_isMatched.at(i) && isSame(m_records.at(i).source) && fits(m_records.at(i))) {
                m_isMatched[i] = true;
                return i;
            }
        }
        return -1;
    };
    // A full pass for an exact match comes first, so an older record with the same path, size and
    // time wins over a newer one that shares just the path.
    const qsizetype same = find([&](const KQRunSource &recorded) { return recorded == source; });
    if (same >= 0 || !isPathEnough)
        return same;
    return find([&](const KQRunSource &recorded) { return recorded.path == source.path; });
}

void KQRunManifest::record(const KQRunSource &source, const QString &output, qsizetype replaced)
{
    // Records are only dropped by marking: positions matched before stay valid.
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        // With replaced at -1 no position equals it, and just the output is compared. The blanked
        // record stays in records() and is left out by save().
        if (i == replaced || m_records.at(i).output == output)
            m_records[i].output.clear();
    }
    m_records << KQRunRecord {.source = source,
        .output = output,
        .written = QDateTime::currentMSecsSinceEpoch(),
        .file = QStringLiteral("")};
    // Flagged at once, so that a later match() in this run passes over it and the two lists stay
    // equally long.
    m_isMatched << true;
    m_isChanged = true;
}

bool KQRunManifest::save(const QString &folder, const KQBatchShard &shard, QString *error) const
{
    if (!m_isChanged && (!shard.isWhole() || m_partsRead.isEmpty()))
        return true; // nothing new to keep
    const QString own = partName(shard);
    QJsonArray records;
    for (const KQRunRecord &record : m_records) {
        // A shard leaves records read from other files to those files. If one of them holds an
        // output this shard drew again, the newer time decides at the next read().
        const bool isOwn = record.file.isEmpty() || record.file == own || shard.isWhole();
        if (record.output.isEmpty() || !isOwn)
            continue;
        records.append(QJsonObject {{"source", record.source.path}, {"size", record.source.size},
            {"modified", record.source.modified}, {"output", record.output}, {"written", record.written}});
    }
    const QJsonObject top {{"format", FormatName}, {"version", FormatVersion}, {"records", records}};
    // The write comes before the removal of the parts: if it fails, they are still there with
    // their records.
    if (!KQFileSystem::writeFileAtomically(
            folder + u'/' + own, QJsonDocument(top).toJson(QJsonDocument::Indented), error))
        return false;
    if (shard.isWhole()) {
        // Their records are in the manifest now.
        for (const QString &part : m_partsRead)
            QFile::remove(folder + u'/' + part);
    }
    return true;
}
