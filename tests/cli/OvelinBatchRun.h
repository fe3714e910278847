#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// One run of the built ovelin-batch, waited for.
struct OvelinBatchRun
{
    int status = -1; // the exit status; -1 when it crashed or did not end
    QString out;
    QString err;

    static OvelinBatchRun of(const QStringList &arguments)
    {
        QProcess process;
        process.setProgram(QStringLiteral(OVELIN_BATCH_EXECUTABLE));
        process.setArguments(arguments);
        process.start();
        EXPECT_TRUE(process.waitForStarted());
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()),
                QString::fromLocal8Bit(process.readAllStandardError())};
    }
};
