#pragma once

#include <QString>

// Hands reason to a caller that asked for one (error not null) and returns
// result, so that a failure reads as one line:
//     return KQFail(error, QStringLiteral("no such file"), nullptr);
template<typename Result> Result KQFail(QString *error, const QString &reason, Result result)
{
    if (error)
        *error = reason;
    return result;
}

// The same for a failure whose caller goes on to return by itself.
inline void KQFail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
}
