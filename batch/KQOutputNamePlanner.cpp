#include "batch/KQOutputNamePlanner.h"

#include "platform/KQFileSystem.h"

#include <QLatin1Char>

#include <utility>

KQOutputNamePlanner::Files KQOutputNamePlanner::Files::real()
{
    return {.isOccupied = [](const QString &path) { return KQFileSystem::isOccupied(path); },
        .identityOf = [](const QString &path) { return KQFileIdentity::of(path); }};
}

KQOutputNamePlanner::KQOutputNamePlanner(
    QList<Photo> photos, QString extension, const QStringList &sourcePaths, Rules rules, Files files)
    : m_photos(std::move(photos))
    , m_extension(std::move(extension))
    , m_rules(rules)
    , m_files(std::move(files))
    , m_plannedPaths(m_photos.size())
{
    for (const QString &path : sourcePaths) {
        if (const std::optional<KQFileIdentity> identity = m_files.identityOf(path))
            m_sources.insert(*identity);
    }
    if (m_rules.skipsExisting || m_rules.isShard)
        planAhead();
}

void KQOutputNamePlanner::planAhead()
{
    // The run's own names first, as a run into an empty folder would give them;
    // following records, the recorded paths before any other.
    QSet<QString> planned;
    QSet<QString> recorded;
    const bool followsRecords = m_rules.skipsExisting && m_rules.followsRecords;
    if (followsRecords) {
        for (const QString &path : m_rules.recordedOutputs)
            recorded.insert(path);
        for (qsizetype i = 0; i < m_photos.size(); ++i) {
            const Photo &photo = m_photos.at(i);
            if (photo.isPlannable && !photo.recordedPath.isEmpty() && !isSource(photo.recordedPath)) {
                m_plannedPaths[i] = photo.recordedPath;
                planned.insert(photo.recordedPath);
            }
        }
    }
    // Another shard may be writing its files meanwhile: a shard plans from the
    // records alone, so that every shard plans the same.
    const bool avoidsFiles = followsRecords && !m_rules.isShard;
    auto isPlanned = [&](const QString &path) {
        return planned.contains(path) || recorded.contains(path) || isSource(path)
            || (avoidsFiles && m_files.isOccupied(path));
    };
    for (qsizetype i = 0; i < m_photos.size(); ++i) {
        const Photo &photo = m_photos.at(i);
        if (!photo.isPlannable || !m_plannedPaths.at(i).isEmpty())
            continue;
        const QString path = variant(photo, isPlanned);
        planned.insert(path);
        m_plannedPaths[i] = path;
    }
    for (qsizetype i = 0; i < m_photos.size(); ++i) {
        const Photo &photo = m_photos.at(i);
        if (!m_rules.skipsExisting || !photo.isShared || m_plannedPaths.at(i).isEmpty()
            || !m_files.isOccupied(m_plannedPaths.at(i)))
            continue;
        const bool isOwnOutput = followsRecords && m_plannedPaths.at(i) == photo.recordedPath;
        if (isOwnOutput && photo.isModified && m_rules.redrawsModified)
            m_isRedrawn.insert(i);
        else
            m_isThereAlready.insert(i);
    }
    if (m_rules.isShard)
        m_shardPlanned = planned;
}

bool KQOutputNamePlanner::isSource(const QString &path) const
{
    const std::optional<KQFileIdentity> identity = m_files.identityOf(path);
    return identity && m_sources.contains(*identity);
}

bool KQOutputNamePlanner::isOwn(const QString &path) const
{
    if (m_claimed.contains(path))
        return true;
    const std::optional<KQFileIdentity> identity = m_files.identityOf(path);
    return identity && m_written.contains(*identity);
}

// A shard writes its share at the paths planned for every photo: another
// shard's outputs then never count as files that were there before; a file
// at one of the shard's own paths does.
bool KQOutputNamePlanner::isTaken(const QString &path, qsizetype position) const
{
    if (isSource(path) || m_claimed.contains(path))
        return true;
    if (!m_shardPlanned.contains(path))
        return m_files.isOccupied(path);
    return path != m_plannedPaths.at(position)
        || (m_photos.at(position).isShared && m_files.isOccupied(path));
}

QString KQOutputNamePlanner::pathOf(const Photo &photo, int variant) const
{
    if (variant == 0)
        return QStringLiteral("%1/%2.%3").arg(photo.folder, photo.name, m_extension);
    return QStringLiteral("%1/%2_%3.%4")
        .arg(photo.folder, photo.name)
        .arg(variant, 3, 10, QLatin1Char('0'))
        .arg(m_extension);
}

QString KQOutputNamePlanner::variant(
    const Photo &photo, const std::function<bool(const QString &)> &isUnusable) const
{
    QString path = pathOf(photo, 0);
    for (int n = 1; isUnusable(path); ++n)
        path = pathOf(photo, n);
    return path;
}

KQOutputNamePlanner::Choice KQOutputNamePlanner::choose(qsizetype position, const Ask &ask)
{
    const Photo &photo = m_photos.at(position);
    QString path = pathOf(photo, 0);
    // A run never writes over its own output: a second photo with the same
    // name takes a free variant, unasked and whatever the answer, which is
    // about the files that were there before.
    const bool isOwnName = isOwn(path);
    if (m_collision == Collision::NotAsked && !isOwnName && isTaken(path, position)) {
        const KQBatchQuestions::NameRepetition answer = ask(path);
        if (answer == KQBatchQuestions::NameRepetition::Stop)
            return {.kind = Choice::Kind::Stop, .path = path};
        m_collision
            = answer == KQBatchQuestions::NameRepetition::Rename ? Collision::Rename : Collision::Replace;
    }
    if (isOwnName || m_collision == Collision::Rename
        || (m_collision == Collision::Replace && isSource(path)))
        path = variant(photo, [&](const QString &candidate) { return isTaken(candidate, position); });
    const bool isReplaced = m_collision == Collision::Replace && !isOwnName && m_files.isOccupied(path);
    return {.kind = isReplaced ? Choice::Kind::Replace : Choice::Kind::Name, .path = path};
}

void KQOutputNamePlanner::claim(const QString &path)
{
    m_claimed.insert(path);
    if (const std::optional<KQFileIdentity> identity = m_files.identityOf(path))
        m_written.insert(*identity);
}

void KQOutputNamePlanner::keepPlannedPath(qsizetype position)
{
    if (m_shardPlanned.contains(m_plannedPaths.at(position)))
        m_claimed.insert(m_plannedPaths.at(position));
}
