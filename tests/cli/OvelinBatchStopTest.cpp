// A stop that stops, and a run that goes on without the threads it asked
// for: end-to-end runs of the built ovelin-batch.

#include "platform/KQImageWriter.h"
#include "tests/support/HostileVectorDocuments.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestImages.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>

namespace {

QStringList everythingIn(const QString &folder)
{
    // The run manifests, the runs' own records, are there by design.
    QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    entries.removeIf([](const QString &name) { return name.startsWith(".ovelin-run."); });
    return entries;
}

QString writePhoto(const TemporaryFolder &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    EXPECT_TRUE(KQWriteImage(
        TestImages::quadrants(64, 48), path, KQImageType::JPEG, {.quality = 0.9, .properties = {}}));
    return path;
}

// The bytes go to disk unchanged. The QFile closes as the function returns, so a process started
// afterwards reads the whole file.
QString writeBytes(const TemporaryFolder &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(folder.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

// Ghostscript's scratch folders in folder.
QStringList scratchFoldersIn(const QString &folder)
{
    return QDir(folder).entryList({"ovelin-gs-*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Polls until condition holds or about ten seconds have passed.
bool eventually(const std::function<bool()> &condition)
{
    // The condition is tried before the clock is read, so one that already holds costs no sleep.
    const QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The processes whose parent is pid.
QList<qint64> childrenOf(qint64 pid)
{
    // Linux lists children by the thread that started them, so the lists of all the threads are
    // joined: a worker's child is missing from the main thread's list.
    QList<qint64> children;
    for (const QString &task :
        QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(QStringLiteral("/proc/%1/task/%2/children").arg(pid).arg(task));
        // A thread may end between the listing and this open; its file is then gone and it is
        // passed over.
        if (file.open(QIODevice::ReadOnly)) {
            // The kernel puts a space after each number: "812 813 " splits into 812, 813 and an
            // empty piece, which is dropped.
            for (const QByteArray &child : file.readAll().split(' '))
                if (!child.trimmed().isEmpty())
                    children << child.trimmed().toLongLong();
        }
    }
    return children;
}

// Whether pid is gone (or a zombie no one reaped: it runs no more).
bool isGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // The line reads "812 (gs) Z …". The name in parentheses may itself hold spaces or a ")", so
    // the state is sought from the last one: here at index 7, with the state two further on.
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end >= 0 && line.mid(end + 2, 1) == "Z";
}

// Keeps the folders alive as long as the process that works in them. It is filled through a
// reference because ASSERT macros need a function that returns void.
struct Started
{
    std::unique_ptr<QProcess> process;
    TemporaryFolder sources, out, scratch;
};

// A run of a good photo and looping EPS files, its Ghostscript children
// drawing once the good photo is written.
void startLoopingRun(Started &run)
{
    // Four looping files for two jobs leave some still waiting when the stop comes, so a stop has
    // to drop queued work as well as running work.
    QStringList arguments = {"--jobs", "2", "--out", run.out.path(), writePhoto(run.sources, "a-good.jpg")};
    for (int i = 0; i < 4; ++i)
        arguments << writeBytes(
            run.sources, QStringLiteral("loop%1.eps").arg(i), HostileVectorDocuments::endlessEps());
    // A TMPDIR of its own keeps the scratch folders of other processes out of the counts.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", run.scratch.path());
    run.process = std::make_unique<QProcess>();
    run.process->setProcessEnvironment(environment);
    run.process->start(QStringLiteral(OVELIN_BATCH_EXECUTABLE), arguments);
    ASSERT_TRUE(run.process->waitForStarted());
    // Both waits are needed: the tests expect a-good.jpg to be complete, and they need a living
    // child to watch.
    ASSERT_TRUE(eventually([&] { return QFile::exists(run.out.filePath("a-good.jpg")); }));
    ASSERT_TRUE(eventually([&] { return !childrenOf(run.process->processId()).isEmpty(); }))
        << "Ghostscript draws the looping files";
}

} // namespace

TEST(OvelinBatchStop, aTerminationEndsTheRunKeepingWhatWasWrittenAndNothingElse)
{
    Started run;
    startLoopingRun(run);
    // Read before the signal, since the entry under /proc goes away with the process.
    const QList<qint64> children = childrenOf(run.process->processId());
    ::kill(pid_t(run.process->processId()), SIGTERM);
    // Without the stop the run would wait for four 30-second time limits.
    ASSERT_TRUE(run.process->waitForFinished(10000));
    EXPECT_NE(run.process->exitCode(), 0);
    EXPECT_EQ(everythingIn(run.out.path()), QStringList {"a-good.jpg"});
    EXPECT_EQ(scratchFoldersIn(run.scratch.path()), QStringList()) << "Ghostscript's folders are removed";
    for (const qint64 child : children)
        EXPECT_TRUE(eventually([&] { return isGone(child); })) << child;
}

TEST(OvelinBatchStop, aKilledRunTakesItsGhostscriptChildrenAlongAndTheNextRunSweepsTheirFolders)
{
    Started run;
    startLoopingRun(run);
    const QList<qint64> children = childrenOf(run.process->processId());
    // On Unix this is SIGKILL, which a process cannot handle: no code of the run gets to end the
    // children or remove folders.
    run.process->kill();
    ASSERT_TRUE(run.process->waitForFinished(10000));
    for (const qint64 child : children)
        EXPECT_TRUE(eventually([&] { return isGone(child); }))
            << "Ghostscript outlived its parent: " << child;
    EXPECT_EQ(everythingIn(run.out.path()), QStringList {"a-good.jpg"});
    // Without leftovers here, the last check of this test would prove nothing.
    ASSERT_FALSE(scratchFoldersIn(run.scratch.path()).isEmpty()) << "a killed process cannot clean up";

    QProcess next;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The next run finds the leftovers only if it looks in the same TMPDIR.
    environment.insert("TMPDIR", run.scratch.path());
    next.setProcessEnvironment(environment);
    const QString eps = writeBytes(run.sources, "logo.eps",
        "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 10\n0 0 1 setrgbcolor 0 0 20 10 rectfill\n");
    next.start(QStringLiteral(OVELIN_BATCH_EXECUTABLE), {"--out", run.out.path(), eps});
    ASSERT_TRUE(next.waitForFinished(30000));
    EXPECT_EQ(next.exitCode(), 0) << next.readAllStandardError().toStdString();
    EXPECT_EQ(scratchFoldersIn(run.scratch.path()), QStringList()) << "the killed run's folders are gone";
}

// Each thread's stack as large as a terabyte: no worker can start, and the
// run draws every photo on its own thread instead of aborting.
TEST(OvelinBatchStop, aRunWhoseWorkersCannotStartStillWritesEveryPhoto)
{
    TemporaryFolder sources, out;
    // bash counts this limit in KiB: 1073741824 × 1024 bytes is 2^40, one terabyte. glibc takes
    // the limit as the default stack size of new threads. With exec the program replaces the
    // shell, so the exit status read below is its own.
    QStringList arguments = {"-c", "ulimit -s 1073741824 && exec \"$0\" \"$@\"", OVELIN_BATCH_EXECUTABLE,
        "--jobs", "3", "--out", out.path()};
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
        arguments << writePhoto(sources, name);
    QProcess process;
    process.start("bash", arguments);
    ASSERT_TRUE(process.waitForFinished(60000));
    // An abort would show as a crash exit, which the exit code alone does not tell apart.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(everythingIn(out.path()), QStringList({"a.jpg", "b.jpg", "c.jpg"}));
}
