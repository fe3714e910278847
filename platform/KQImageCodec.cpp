#include "platform/KQImageCodec.h"

#include "platform/KQFailure.h"
#include "platform/KQFileSystem.h"
#include "platform/KQHeifCodec.h"
#include "platform/KQJpegCodec.h"
#include "platform/KQQtImageCodec.h"

#include <QFile>

#include <limits>
#include <new>

std::span<const KQImageCodec *const> KQImageCodec::all()
{
    // JPEG first, so the TurboJPEG engine (not Qt's plugin) reads every JPEG;
    // Qt last, as it claims whatever any of its plugins recognises.
    static const KQJpegCodec jpeg;
    static const KQHeifCodec heif;
    static const KQQtImageCodec qt;
    static const KQImageCodec *const codecs[] = {&jpeg, &heif, &qt};
    return codecs;
}

bool KQImageCodec::readFile(const QString &path, QByteArray *data, QString *error)
{
    QFile file;
    if (!KQFileSystem::openForReading(file, path, error))
        return false;
    try {
        // One allocation of the file's size: readAll() grows its buffer in
        // steps and can hold twice the file at its peak.
        const qint64 size = file.size();
        if (size > 0 && size < std::numeric_limits<qsizetype>::max() / 2) {
            data->resize(qsizetype(size));
            const qint64 got = file.read(data->data(), size);
            data->resize(qsizetype(std::max<qint64>(got, 0)));
            if (got == size)
                data->append(file.readAll()); // a file still being written may have grown
        } else {
            *data = file.readAll();
        }
    } catch (const std::bad_alloc &) {
        data->clear();
        return KQFail(error, QStringLiteral("not enough memory to read the file"), false);
    }
    return true;
}
