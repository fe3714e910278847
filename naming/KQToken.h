#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class KQToken;
using KQTokenPtr = std::shared_ptr<KQToken>;

// What a token stands for; one value per token class.
enum class KQTokenKind { Name, Number, DateCreated, DateModified, DateShooting, TimeShooting };

// Where a token formats its texts: the locale of letter case and dates, and
// the moment its date and time samples show (invalid: the moment the options
// are built). Tests pin both.
struct KQTokenContext
{
    QLocale locale = QLocale();
    QDateTime sampleMoment = {};
};

// Where a token is used; decides which notification an option change posts.
enum KQTokenUse : qint32 { KQTokenInRenamePattern = 0, KQTokenInInfoStamp = 1 };

// A placeholder of a rename pattern or of an info stamp text: what it stands
// for (its kind and name), the option chosen from its menu and a sample text
// for that option. The menu is data: its item titles, in order; the editor
// turns them into a real menu and hands the chosen position to editCellAction.
// Tokens are shared: a pattern and a palette may hold the same object, and it
// then shares its option. Not thread-safe; hand other threads a clone.
class KQToken
{
public:
    virtual ~KQToken();

    virtual KQTokenKind kind() const = 0;
    // The class name the token is archived under ("KQNameToken", …).
    virtual QString className() const = 0;
    // An independent copy with the same fields, options and samples.
    virtual KQTokenPtr clone() const = 0;

    qint32 usingLocal() const { return m_usingLocal; }
    void setUsingLocal(qint32 use) { m_usingLocal = use; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString showName() const { return m_showName; }
    void setShowName(const QString &showName) { m_showName = showName; }
    qint64 index() const { return m_index; }
    void setIndex(qint64 index) { m_index = index; }
    const KQTokenContext &context() const { return m_context; }

    // Titles of the option menu, in order.
    const QStringList &tokenMenu() const { return m_tokenMenu; }

    // Empties the menu and builds it again (date and time tokens format fresh
    // samples). Fields other than the samples stay as they are.
    void initializeMenu();

    // Applies the option at position of the menu, then posts "KQExampleTextChange"
    // (name and number tokens; date and time tokens of a rename pattern) or
    // "KQWildcardFormat" (date and time tokens of an info stamp). A position
    // outside the menu changes nothing and still posts.
    void editCellAction(qsizetype position);

    // The archived form: "codingName", "CodingShowName", "CodingTokenUsingLocal"
    // and, as a placeholder that readers ignore, the menu titles under "CodingMenu".
    QVariantMap encode() const;
    // A token of className rebuilt from archive: name, showName and usingLocal
    // from the archive (empty or 0 when missing or not of their type), a fresh
    // menu with fresh samples, index 0. Null for an unknown class name.
    static KQTokenPtr decode(
        const QString &className, const QVariantMap &archive, const KQTokenContext &context = {});

protected:
    explicit KQToken(const KQTokenContext &context);
    KQToken(const KQToken &) = default;

    // The menu titles; date and time tokens also keep the samples.
    virtual QStringList buildMenu(const QDateTime &now) = 0;
    // Applies the option at position; false when position names no option.
    virtual bool applyOption(qsizetype position) = 0;
    // The notification an option change posts; null for none.
    virtual const char *optionNotification() const;

private:
    KQTokenContext m_context;
    qint32 m_usingLocal = KQTokenInRenamePattern;
    QStringList m_tokenMenu;
    QString m_name;
    QString m_showName;
    qint64 m_index = 0;
};
