#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A folder that exists for one test and is removed with everything in it afterwards.
class TemporaryFolder
{
public:
    TemporaryFolder() { EXPECT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

private:
    QTemporaryDir m_dir;
};
