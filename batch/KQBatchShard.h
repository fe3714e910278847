#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// One of count equal shares of a run's photos, so that one run can be spread
// over machines: share number (1 … count) holds the photos at positions
// [begin, end) of the run's photo order, the sizes of the shares differing by
// one at most. The whole run is share 1 of 1.
struct KQBatchShard
{
    int number = 1;
    int count = 1;

    // "K/N", 1 ≤ K ≤ N; none for anything else.
    static std::optional<KQBatchShard> parse(const QString &text);

    bool isWhole() const { return count <= 1; }
    qsizetype begin(qsizetype photoCount) const { return photoCount * (number - 1) / count; }
    qsizetype end(qsizetype photoCount) const { return photoCount * number / count; }
};
