#include "platform/KQFontFamilies.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>
#include <memory>

namespace {

// The family fontconfig draws family with, after its substitutions; empty
// when it finds none.
QString matchedFamily(const QString &family)
{
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(
        FcPatternCreate(), FcPatternDestroy);
    if (!pattern)
        return {};
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
        FcFontMatch(nullptr, pattern.get(), &result), FcPatternDestroy);
    FcChar8 *matched = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &matched) != FcResultMatch || !matched)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(matched));
}

bool isGeneric(const QString &family)
{
    static const QStringList generic
        = {"sans-serif", "sans", "serif", "monospace", "mono", "cursive", "fantasy"};
    return generic.contains(family.trimmed(), Qt::CaseInsensitive);
}

// The database's own spelling of an installed family; empty when it is not
// installed. The database lists a family found from several foundries once
// per foundry, as "Nimbus Sans [urw]".
QString installedSpelling(const QString &family)
{
    if (family.isEmpty() || !QFontDatabase::hasFamily(family))
        return {};
    for (QString installed : QFontDatabase::families()) {
        if (const qsizetype foundry = installed.indexOf(QLatin1String(" [")); foundry > 0)
            installed.truncate(foundry);
        if (installed.compare(family, Qt::CaseInsensitive) == 0)
            return installed;
    }
    return family;
}

} // namespace

namespace KQFontFamilies {

QString resolve(const QString &family, QString *error)
{
    const QString wanted = family.trimmed();
    if (const QString installed = installedSpelling(wanted); !installed.isEmpty())
        return installed;
    if (!wanted.isEmpty()) {
        const QString substitute = installedSpelling(matchedFamily(wanted));
        // Any unknown name ends at the default font; that is no stand-in.
        static const QString fallback = matchedFamily(QStringLiteral("ovelin-no-such-family"));
        if (!substitute.isEmpty() && (isGeneric(wanted) || substitute != installedSpelling(fallback)))
            return substitute;
    }
    if (error)
        *error
            = QStringLiteral("no font family “%1” is installed, nor one that stands in for it").arg(family);
    return {};
}

} // namespace KQFontFamilies
