#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// A run of the built ovelin-batch: its exit status (-1 when it crashed) and
// what it printed.
struct OvelinBatchFinished
{
    int status = -1;
    QString out;
    QString err;
};

// Runs ovelin-batch with arguments, input on its standard input.
inline OvelinBatchFinished runOvelinBatch(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(QStringLiteral(OVELIN_BATCH_EXECUTABLE), arguments);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000)); // an AVIF encode takes a while
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromLocal8Bit(process.readAllStandardOutput()),
        QString::fromLocal8Bit(process.readAllStandardError())};
}
