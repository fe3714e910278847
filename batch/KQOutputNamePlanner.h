#pragma once

#include "batch/KQBatchQuestions.h"
#include "platform/KQFileIdentity.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <set>

// Where each photo of a batch run goes: the output path of every photo, from
// its folder and name, the way the run writes them (KQBatchExport). It asks
// the collision question through a callback and keeps the answer, and it
// keeps the run's own outputs, so that
// - a file is never named over a source photo of the run (such a name gets a
//   free variant, "a_001.jpg", even with Replace);
// - a second photo of one name gets a free variant, unasked;
// - with planning ahead (existing outputs skipped, or a shard), every photo's
//   path is settled before the run, as a run into a folder without any of
//   their files would give them, and a file at a path planned for another
//   shard's photo never counts as there before.
// It only looks at the file system, through Files; it writes nothing.
class KQOutputNamePlanner
{
public:
    struct Photo
    {
        QString folder; // where its file goes
        QString name; // its file name without extension
        bool isShared = true; // the run draws and writes it (its shard's)
        bool isPlannable = true; // drawn at all: not left out, its source and folder there
        // Where a run before wrote it (a run manifest), when followsRecords; empty for a new photo.
        QString recordedPath = {};
        bool isModified = false; // its source changed since recordedPath was written
    };

    // What the planner asks the file system; tests give a folder of their own.
    struct Files
    {
        std::function<bool(const QString &)> isOccupied; // something is there, even a dangling link
        std::function<std::optional<KQFileIdentity>(const QString &)> identityOf;
        static Files real();
    };

    // Paths are planned before the run for either; otherwise chosen as photos come.
    struct Rules
    {
        bool skipsExisting = false; // a file there before at a photo's path is left alone
        bool isShard = false; // the run writes only the shared photos
        // With skipsExisting: photos keep their recorded paths, and new photos
        // take the first variants of their names that no record, no photo and
        // (in a whole run) no file holds; a photo is skipped only when its own
        // output is there.
        bool followsRecords = false;
        bool redrawsModified = false; // with followsRecords: a modified photo is drawn again over its output
        QStringList recordedOutputs = {}; // every path the records hold, photos of the run or not
    };

    // sourcePaths: every file the run reads (photos, the files holding frames).
    KQOutputNamePlanner(QList<Photo> photos, QString extension, const QStringList &sourcePaths, Rules rules,
        Files files = Files::real());

    // The path planned before the run; empty when nothing is planned ahead
    // and for a photo not plannable.
    QString plannedPath(qsizetype position) const { return m_plannedPaths.at(position); }
    // Whether the planned path of a shared photo held a file before the run (skipsExisting).
    bool isThereAlready(qsizetype position) const { return m_isThereAlready.contains(position); }
    // Whether the file of a modified photo goes in place of its output there (redrawsModified).
    bool isRedrawn(qsizetype position) const { return m_isRedrawn.contains(position); }

    struct Choice
    {
        enum class Kind {
            Name, // give the file this path, where nothing is there
            Replace, // put the file in place of the one there (the answer Replace)
            Stop, // the answer Stop: the run ends; path is the existing file
        };
        Kind kind = Kind::Name;
        QString path;
    };
    using Ask = std::function<KQBatchQuestions::NameRepetition(const QString &path)>;
    // The path of the photo at position, written now (not for planned paths
    // with skipsExisting: plannedPath is used as it is). Asks at most once per run,
    // and only about a file that was there before. Call it again when naming
    // found the path taken meanwhile: it decides again.
    Choice choose(qsizetype position, const Ask &ask);
    // The run wrote (or, in a dry run, would write) a file at path.
    void claim(const QString &path);
    // The photo at position failed: its planned path stays its own, as the other shards planned.
    void keepPlannedPath(qsizetype position);

private:
    bool isSource(const QString &path) const;
    bool isOwn(const QString &path) const;
    bool isTaken(const QString &path, qsizetype position) const;
    QString pathOf(const Photo &photo, int variant) const;
    QString variant(const Photo &photo, const std::function<bool(const QString &)> &isUnusable) const;
    void planAhead();

    enum class Collision { NotAsked, Rename, Replace };

    QList<Photo> m_photos;
    QString m_extension;
    Rules m_rules;
    Files m_files;
    std::set<KQFileIdentity> m_sources;
    QStringList m_plannedPaths;
    QSet<qsizetype> m_isThereAlready;
    QSet<qsizetype> m_isRedrawn;
    QSet<QString> m_shardPlanned; // every photo's planned path, in a shard
    // The run's own outputs: by path and, where it can, as the file system
    // knows them, since another path may lead to the same file (a file
    // system that ignores case).
    QSet<QString> m_claimed;
    std::set<KQFileIdentity> m_written;
    Collision m_collision = Collision::NotAsked;
};
