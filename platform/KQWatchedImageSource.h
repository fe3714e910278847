#pragma once

#include <QString>

#include <functional>
#include <memory>

class KQImageSource;

// The source open() makes, with every call it answers (its opening too)
// watched for files mapped for it that another program cuts short
// (KQMappedFileWatch): from the first such read on, each call fails with
// that reason, whatever the decoder made of the zeros it was handed.
std::unique_ptr<KQImageSource> KQOpenWatchedImageSource(
    const std::function<std::unique_ptr<KQImageSource>(QString *error)> &open, QString *error);
