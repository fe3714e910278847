/*
 * Drives KQOutputNamePlanner against a folder held in memory, so the rules for output names can be
 * checked without files on disk. The planner sees the folder through two callbacks, and outcomes()
 * replays a run photo by photo, adding every path it writes so that later photos meet it. A table
 * of cases compares the resulting paths and the number of questions asked. The remaining tests
 * call the planner directly for failed photos, photos that are not drawn, and outputs recorded by
 * an earlier run.
 */
#include "batch/KQOutputNamePlanner.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

using Answer = KQBatchQuestions::NameRepetition;
using Planner = KQOutputNamePlanner;

// A folder of its own: the files in it, and the identity each path leads to
// (paths that differ only in case lead to one file when ignoresCase is set).
struct Folder
{
    QSet<QString> files;
    bool ignoresCase = false;

    QString key(const QString &path) const { return ignoresCase ? path.toLower() : path; }
    // The callbacks hold a pointer to this folder and look into it at the time of the call. The
    // folder must therefore outlive the planner and stay where it is, and files added later are
    // seen.
    Planner::Files view()
    {
        return {.isOccupied = [this](const QString &path) { return isThere(path); },
            .identityOf = [this](const QString &path) -> std::optional<KQFileIdentity> {
                if (!isThere(path))
                    return std::nullopt;
                // The identity comes from the key, so with ignoresCase set "out/A.jpg" and
                // "out/a.jpg" lead to one file although the paths differ.
                return KQFileIdentity {.device = 1, .inode = quint64(qHash(key(path)))};
            }};
    }
    bool isThere(const QString &path) const
    {
        // Compares key by key because the set holds the paths as written, and a plain lookup would
        // miss one in another case.
        for (const QString &file : files) {
            if (key(file) == key(path))
                return true;
        }
        return false;
    }
};

struct Case
{
    const char *what;
    QStringList names; // "out" photos of these names; a leading "-" marks another shard's photo
    QStringList there; // files in the folder before the run
    QStringList sources;
    Planner::Rules rules;
    Answer answer;
    QStringList expected; // per photo of the share: its path, "skip:path" or "stop:path"
    int questions;
    bool ignoresCase = false;
};

// Runs the planner as the batch run does, writing each file into the folder.
QStringList outcomes(const Case &c, int *questions)
{
    Folder folder {.files = {}, .ignoresCase = c.ignoresCase};
    for (const QString &file : c.there)
        folder.files.insert(file);
    // Source photos are files in the folder too, so they occupy their paths besides being
    // protected as sources.
    for (const QString &file : c.sources)
        folder.files.insert(file);
    QList<Planner::Photo> photos;
    for (const QString &name : c.names) {
        const bool isOthers = name.startsWith(u'-');
        photos << Planner::Photo {.folder = QStringLiteral("out"),
            .name = isOthers ? name.mid(1) : name,
            .isShared = !isOthers,
            .isPlannable = true};
    }
    Planner planner(photos, QStringLiteral("jpg"), c.sources, c.rules, folder.view());
    QStringList results;
    const auto ask = [&](const QString &) {
        ++*questions;
        return c.answer;
    };
    for (qsizetype i = 0; i < photos.size(); ++i) {
        if (!photos[i].isShared) {
            // Another shard's photo uses up its name without a file being written or a result
            // noted. With "-a" and "a", the second therefore moves on to out/a_001.jpg.
            planner.claim(planner.choose(i, ask).path); // only named, as the other shard names it
            continue;
        }
        if (planner.isThereAlready(i)) {
            results << QStringLiteral("skip:") + planner.plannedPath(i);
            continue;
        }
        // When existing files are skipped, the planned path is final: choose() is not called, so
        // no question can come up.
        if (c.rules.skipsExisting) {
            results << planner.plannedPath(i);
            folder.files.insert(planner.plannedPath(i));
            continue;
        }
        const Planner::Choice choice = planner.choose(i, ask);
        if (choice.kind == Planner::Choice::Kind::Stop) {
            results << QStringLiteral("stop:") + choice.path;
            // Nothing is noted for the photos after a stop, so the expected list can be shorter
            // than the list of names.
            break;
        }
        // A file that replaces one already there is marked with "over:", which tells it from a
        // plain write to the same path.
        results << (choice.kind == Planner::Choice::Kind::Replace ? QStringLiteral("over:") : QString())
                + choice.path;
        folder.files.insert(choice.path);
        // The claim tells the planner that the file is the run's own output. Under Replace, a
        // second "a" then takes out/a_001.jpg and does not go over the first.
        planner.claim(choice.path);
    }
    return results;
}

// When skipping, names are planned without regard to outputs already there: "a", "a", "b" become
// a, a_001 and b, and only then is a_001 found to exist and passed over. If existing files moved
// the plan, a repeated run would write its photos again under new names.
TEST(KQOutputNamePlanner, namesClashesSkipsAndSharesAsTheRunDoes)
{
    const Planner::Rules asked {};
    const Planner::Rules skipping {.skipsExisting = true, .isShard = false};
    const Planner::Rules shard {.skipsExisting = false, .isShard = true};
    const Case cases[] = {
        {"a repeated name takes free variants unasked", {"a", "a", "b", "a"}, {}, {}, asked, Answer::Stop,
            {"out/a.jpg", "out/a_001.jpg", "out/b.jpg", "out/a_002.jpg"}, 0},
        {"rename is asked once and holds for later photos", {"a", "a", "b"}, {"out/a.jpg", "out/b.jpg"}, {},
            asked, Answer::Rename, {"out/a_001.jpg", "out/a_002.jpg", "out/b_001.jpg"}, 1},
        {"replace puts the file over the one there, never over its own", {"a", "a"}, {"out/a.jpg"}, {}, asked,
            Answer::Replace, {"over:out/a.jpg", "out/a_001.jpg"}, 1},
        {"replace never goes over a source photo", {"a", "b"}, {"out/b.jpg"}, {"out/a.jpg"}, asked,
            Answer::Replace, {"out/a_001.jpg", "over:out/b.jpg"}, 1},
        {"stop ends at the first file there", {"a", "b"}, {"out/b.jpg"}, {}, asked, Answer::Stop,
            {"out/a.jpg", "stop:out/b.jpg"}, 1},
        {"a file system ignoring case knows its own outputs", {"A", "a"}, {}, {}, asked, Answer::Stop,
            {"out/A.jpg", "out/a_001.jpg"}, 0, true},
        {"skipping plans names as into an empty folder", {"a", "a", "b"}, {"out/a_001.jpg"}, {}, skipping,
            Answer::Stop, {"out/a.jpg", "skip:out/a_001.jpg", "out/b.jpg"}, 0},
        {"skipping plans around source photos", {"a", "a"}, {}, {"out/a.jpg"}, skipping, Answer::Stop,
            {"out/a_001.jpg", "out/a_002.jpg"}, 0},
        {"a shard does not stop at another shard's output", {"-a", "a"}, {"out/a.jpg"}, {}, shard,
            Answer::Stop, {"out/a_001.jpg"}, 0},
        {"a shard asks about a file at its own path", {"-a", "b"}, {"out/a.jpg", "out/b.jpg"}, {}, shard,
            Answer::Rename, {"out/b_001.jpg"}, 1},
    };
    for (const Case &c : cases) {
        int questions = 0;
        EXPECT_EQ(outcomes(c, &questions), c.expected) << c.what;
        EXPECT_EQ(questions, c.questions) << c.what;
    }
}

// The first photo keeps out/a.png although no file was written there. Without keepPlannedPath the
// name would look free, and the second photo could take it instead of its own out/a_001.png.
TEST(KQOutputNamePlanner, aFailedPhotoOfAShardKeepsItsPlannedName)
{
    Folder folder;
    const QList<Planner::Photo> photos {{.folder = "out", .name = "a", .isShared = true, .isPlannable = true},
        {.folder = "out", .name = "a", .isShared = true, .isPlannable = true}};
    Planner planner(photos, "png", {}, {.skipsExisting = false, .isShard = true}, folder.view());
    EXPECT_EQ(planner.plannedPath(0), "out/a.png");
    EXPECT_EQ(planner.plannedPath(1), "out/a_001.png");
    planner.keepPlannedPath(0);
    // The folder is empty, so any question is a failure. The answer is returned only because the
    // callback must have one.
    const auto never = [](const QString &) -> Answer {
        ADD_FAILURE() << "asked";
        return Answer::Stop;
    };
    EXPECT_EQ(planner.choose(1, never).path, "out/a_001.png");
}

// A photo that is not plannable gets an empty path and uses up no name, so the second "a" is not
// pushed on to a_001.
TEST(KQOutputNamePlanner, photosNotDrawnArePlannedNoPath)
{
    Folder folder;
    const QList<Planner::Photo> photos {
        {.folder = "out", .name = "a", .isShared = true, .isPlannable = false},
        {.folder = "out", .name = "a", .isShared = true, .isPlannable = true}};
    Planner planner(photos, "jpg", {}, {.skipsExisting = true, .isShard = false}, folder.view());
    EXPECT_EQ(planner.plannedPath(0), "");
    EXPECT_EQ(planner.plannedPath(1), "out/a.jpg");
}

} // namespace

namespace {

TEST(KQOutputNamePlanner, followingRecordsOldPhotosKeepTheirPathsAndNewOnesTakeFreeOnes)
{
    // A new "a" sorts first and would take the counter name of an old photo.
    Folder folder {.files = {"out/n_1.jpg", "out/n_2.jpg", "out/stray.jpg"}, .ignoresCase = false};
    const QList<Planner::Photo> photos {
        {.folder = "out", .name = "n_1", .isShared = true, .isPlannable = true},
        {.folder = "out",
            .name = "n_2",
            .isShared = true,
            .isPlannable = true,
            .recordedPath = "out/n_1.jpg"},
        {.folder = "out",
            .name = "n_3",
            .isShared = true,
            .isPlannable = true,
            .recordedPath = "out/n_2.jpg",
            .isModified = true},
        {.folder = "out", .name = "stray", .isShared = true, .isPlannable = true},
        {.folder = "out",
            .name = "gone",
            .isShared = true,
            .isPlannable = true,
            .recordedPath = "out/gone.jpg"},
    };
    // Holds the outputs of the photos below that have a record, and one more that belongs to none
    // of them but is reserved all the same.
    const QStringList recorded {"out/n_1.jpg", "out/n_2.jpg", "out/gone.jpg", "out/n_1_001.jpg"};
    // Redrawing concerns the modified photo alone: it keeps out/n_2.jpg either way, and is passed
    // over in the first round and drawn again in the second.
    for (const bool redraws : {false, true}) {
        Planner planner(photos, "jpg", {},
            {.skipsExisting = true,
                .isShard = false,
                .followsRecords = true,
                .redrawsModified = redraws,
                .recordedOutputs = recorded},
            folder.view());
        // n_1_001 is another photo's, recorded though not in this run.
        const QStringList expected {
            "out/n_1_002.jpg", "out/n_1.jpg", "out/n_2.jpg", "out/stray_001.jpg", "out/gone.jpg"};
        // The old photos keep their recorded paths although their names now say n_2 and n_3. The
        // new n_1 finds both n_1 and n_1_001 reserved and gets n_1_002. The file stray.jpg is in
        // the folder without a record, so the photo of that name steps aside to stray_001.
        for (qsizetype i = 0; i < photos.size(); ++i)
            EXPECT_EQ(planner.plannedPath(i), expected[i]) << i;
        EXPECT_FALSE(planner.isThereAlready(0));
        EXPECT_TRUE(planner.isThereAlready(1));
        EXPECT_EQ(planner.isThereAlready(2), !redraws);
        EXPECT_EQ(planner.isRedrawn(2), redraws);
        EXPECT_FALSE(planner.isThereAlready(4)) << "a deleted output is written again";
    }
}

} // namespace
