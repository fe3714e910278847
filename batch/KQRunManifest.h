#pragma once

#include "batch/KQBatchShard.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A source photo as a run manifest knows it: where it was found and what it
// was then, so that a re-run knows its photos again wherever the folder they
// were found in now lies.
struct KQRunSource
{
    QString path; // below the folder it was found in ("cam1/IMG_0001.JPG"); a frame adds its name
    qint64 size = 0;
    qint64 modified = 0; // milliseconds since the epoch, UTC

    // The source at file (which must be there), found as path; nullopt when it cannot be looked at.
    static std::optional<KQRunSource> of(const QString &file, const QString &path);
    bool operator==(const KQRunSource &) const = default;
};

// One output of a run: the source it was drawn from and its path below the
// output folder ("a/IMG_1.jpg": never absolute, never with "." or "..").
struct KQRunRecord
{
    KQRunSource source;
    QString output;
    qint64 written = 0; // when it was recorded, milliseconds since the epoch: the newest holds
    QString file = {}; // the manifest file it was read from or goes into; not stored
};

// The hidden record, in an output folder, of which source each output of
// the runs into it was drawn from, so that a re-run gives a photo the name it
// had, and knows which photos have no output yet whatever order and counters
// say. A whole run keeps it in FileName; each shard of a run writes a part
// of its own (partName), and reading merges them all. Every file is replaced
// in one step: a killed run leaves the previous version.
class KQRunManifest
{
public:
    static inline const QString FileName = QStringLiteral(".ovelin-run.json");
    // The file a run of shard writes: FileName for a whole run.
    static QString partName(const KQBatchShard &shard);

    enum class State {
        Read, // the manifest and every part were read
        Missing, // no manifest in the folder
        Damaged, // one file could not be read: see problem()
    };

    // The records of every manifest file in folder, oldest first.
    static KQRunManifest read(const QString &folder);

    State state() const { return m_state; }
    // What was wrong with the file that could not be read.
    QString problem() const { return m_problem; }
    const QList<KQRunRecord> &records() const { return m_records; }

    // The newest record of source that fits (its output kind and folder), not
    // matched yet; with isPathEnough a record of the same path but another
    // size or time also does when none of the same source is left. -1 when
    // none; the record is matched from then on.
    qsizetype match(
        const KQRunSource &source, bool isPathEnough, const std::function<bool(const KQRunRecord &)> &fits);

    // Records output (below the folder) as drawn from source, in place of
    // the record matched for it (replaced, -1 for none) and of any other of
    // the same output.
    void record(const KQRunSource &source, const QString &output, qsizetype replaced);

    // Writes the records of this run's file (partName(shard)) into folder:
    // for a whole run all of them, the parts then removed; for a shard those
    // read from its part and those it recorded. Nothing when nothing was
    // recorded (and, for a whole run, no part is there). False, with the reason.
    bool save(const QString &folder, const KQBatchShard &shard, QString *error) const;

    // Whether output is a path a record may hold: relative, without ".", ".." or empty names.
    static bool isSafeOutput(const QString &output);

private:
    State m_state = State::Missing;
    QString m_problem;
    QList<KQRunRecord> m_records;
    QList<bool> m_isMatched;
    QStringList m_partsRead;
    bool m_isChanged = false; // records were added since it was read
};
