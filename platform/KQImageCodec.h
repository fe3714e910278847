#pragma once

#include "platform/KQImageWriter.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>

class KQImageSource;
class KQMappedFile;

// One engine that reads and/or writes picture files through a library.
// KQImageSource::open and KQWriteImage pick an engine through canRead / canWrite;
// nothing else calls the engines. Engines keep no state and are safe to use
// from any thread; the sources they open are not.
class KQImageCodec
{
public:
    virtual ~KQImageCodec() = default;

    // The engines, in the order content detection asks them.
    static std::span<const KQImageCodec *const> all();

    // Whether this engine decodes a file whose first bytes are header (up to
    // headerSize bytes, fewer when the file is shorter).
    static constexpr qsizetype headerSize = 4096;
    virtual bool canRead(const QByteArray &header) const = 0;

    // Opens the file at path for reading. Null, with a reason in *error, when
    // the file cannot be read or is not valid for this engine.
    virtual std::unique_ptr<KQImageSource> read(const QString &path, QString *error) const = 0;

    // Lower-cased file name extensions of what this engine reads.
    virtual QStringList readableSuffixes() const = 0;

    // Whether write() encodes the type identifier (KQImageType).
    virtual bool canWrite(const char *typeIdentifier) const = 0;

    // For the engines: the whole file at path, mapped (KQMappedFile). Null,
    // with a reason in *error, when it cannot be read.
    static std::shared_ptr<const KQMappedFile> readFile(const QString &path, QString *error);

    // image encoded as typeIdentifier, without metadata (the writer facade adds
    // it). Empty, with a reason in *error, on failure.
    virtual QByteArray write(const QImage &image, const char *typeIdentifier,
        const KQImageWriteOptions &options, QString *error) const = 0;
};
