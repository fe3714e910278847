#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

// The application's information: its name and version, and the links of the
// Help menu under the keys "HelpURL", "SupportURL", "HomePageURL",
// "FeedbackURL" and "AppStoreURL". The web links come from the AppStream
// metainfo (url types "homepage", "help" and "contact", and the custom value
// "RateURL"); "HelpURL" is the installed README.
class KQAppInformation
{
public:
    static constexpr char applicationId[] = "org.ovelin.Ovelin";

    // The metainfo and README beside the installed program, else in the
    // source tree it was built from. Missing files give no links.
    static KQAppInformation installed();
    // Reads metainfoPath; readmePath becomes "HelpURL" when the file exists.
    static KQAppInformation fromFiles(const QString &metainfoPath, const QString &readmePath);

    QString name() const { return m_name; }
    // The link under key: none when the key is missing or its value is not
    // an absolute URL.
    std::optional<QUrl> link(const QString &key) const;

private:
    QString m_name = QStringLiteral("Ovelin");
    QHash<QString, QString> m_links;
};
