#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// A persistent setting: its key and the value written on first start (see
// KQSettings::writeStartValues). Every setting is declared once, in KQSettingKeys.h.
struct KQSetting
{
    enum class Start { Never, FirstStart, EveryStart };
    const char *key;
    QMetaType::Type type;
    QVariant startValue;
    Start written = Start::FirstStart;
};

// The per-user settings store, over QSettings. A key that was never written
// reads as 0, false or empty, like the values the editor relies on.
// Safe to use from any thread.
class KQSettings
{
public:
    static KQSettings &shared();

    // Tests and tools keep their settings in a file of their own.
    static void useFile(const QString &path);
    // Names the program (organisation "Ovelin", application name) so that
    // its settings live in the desktop's settings folder under "Ovelin", and
    // moves a settings file left under "Unknown Organization" (where they
    // were kept before the organisation was named) there once. Call before
    // the settings are first used.
    static void nameApplication(const QString &applicationName);

    bool boolValue(const KQSetting &setting) const;
    qint64 intValue(const KQSetting &setting) const;
    double doubleValue(const KQSetting &setting) const;
    QVariant value(const QString &key) const;

    void setValue(const KQSetting &setting, const QVariant &value);
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    bool contains(const QString &key) const;
    void sync();
    // The folder the store's file lies in; the editor keeps its other state
    // files there too.
    QString folder() const;

    // Start-up rule: when "ByWidth" reads 0 every first-start key is written;
    // the every-start keys are written always.
    void writeStartValues();

private:
    KQSettings();
    ~KQSettings();
    std::unique_ptr<QSettings> m_store;
};
