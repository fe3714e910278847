/*
 * Keeps one QSettings store for the whole process and serialises access to it with storeMutex().
 * The typed getters go through value(), and the setter for a declared setting goes through the one
 * for a plain key, so the lock is taken once, at the lowest level. The mutex is not recursive: a
 * method that holds it must not call another that takes it.
 */
#include "platform/KQSettings.h"

#include "platform/KQSettingKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

namespace {

QMutex &storeMutex()
{
    static QMutex mutex;
    return mutex;
}

QString &overridePath()
{
    static QString path;
    return path;
}

} // namespace

KQSettings::KQSettings()
    : m_store(overridePath().isEmpty() ? std::make_unique<QSettings>()
                                       : std::make_unique<QSettings>(overridePath(), QSettings::IniFormat))
{ }

// Defined here because the header only forward-declares QSettings, and the unique_ptr needs the
// complete type to delete it.
KQSettings::~KQSettings() = default;

KQSettings &KQSettings::shared()
{
    static KQSettings instance;
    return instance;
}

void KQSettings::useFile(const QString &path)
{
    QMutexLocker lock(&storeMutex());
    // Set before shared() is called, so that a store first made by the next line opens this file
    // too and not the user's own.
    overridePath() = path;
    shared().m_store = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

void KQSettings::nameApplication(const QString &applicationName)
{
    QCoreApplication::setApplicationName(applicationName);
    // Read before the organisation is set, so this is the old location, despite its name;
    // settingsFile is the new one.
    const QString wanted = QSettings().fileName();
    QCoreApplication::setOrganizationName(QStringLiteral("Ovelin"));
    const QString settingsFile = QSettings().fileName();
    // Without an organisation the file lies in a folder named "Unknown Organization".
    if (wanted == settingsFile || QFileInfo::exists(settingsFile) || !QFileInfo(wanted).isFile())
        return;
    QDir().mkpath(QFileInfo(settingsFile).absolutePath());
    QFile::rename(wanted, settingsFile);
}

QString KQSettings::folder() const
{
    QMutexLocker lock(&storeMutex());
    return QFileInfo(m_store->fileName()).absolutePath();
}

QVariant KQSettings::value(const QString &key) const
{
    QMutexLocker lock(&storeMutex());
    return m_store->value(key);
}

bool KQSettings::boolValue(const KQSetting &setting) const
{
    return value(setting.key).toBool();
}

qint64 KQSettings::intValue(const KQSetting &setting) const
{
    return value(setting.key).toLongLong();
}

double KQSettings::doubleValue(const KQSetting &setting) const
{
    return value(setting.key).toDouble();
}

void KQSettings::setValue(const KQSetting &setting, const QVariant &value)
{
    QVariant typed = value;
    // Stores the declared type whatever the caller passed: an int given for a LongLong key is kept
    // as a LongLong.
    typed.convert(QMetaType(setting.type));
    setValue(QString::fromLatin1(setting.key), typed);
}

void KQSettings::setValue(const QString &key, const QVariant &value)
{
    QMutexLocker lock(&storeMutex());
    m_store->setValue(key, value);
}

void KQSettings::remove(const QString &key)
{
    QMutexLocker lock(&storeMutex());
    m_store->remove(key);
}

bool KQSettings::contains(const QString &key) const
{
    QMutexLocker lock(&storeMutex());
    return m_store->contains(key);
}

void KQSettings::sync()
{
    QMutexLocker lock(&storeMutex());
    m_store->sync();
}

void KQSettings::writeStartValues()
{
    // Decided before the loop, whose first write sets ByWidth to 2400; a test made inside it would
    // then skip the other first-start keys.
    const bool firstStart = intValue(KQSettingKeys::ByWidth) == 0;
    for (const KQSetting *setting : KQSettingKeys::startSettings) {
        if (setting->written == KQSetting::Start::EveryStart
            || (firstStart && setting->written == KQSetting::Start::FirstStart))
            setValue(*setting, setting->startValue);
    }
    sync();
}
