#include "platform/KQImageCodec.h"

#include "platform/KQAvifCodec.h"
#include "platform/KQFailure.h"
#include "platform/KQFileSystem.h"
#include "platform/KQHeifCodec.h"
#include "platform/KQJpegCodec.h"
#include "platform/KQMappedFile.h"
#include "platform/KQQtImageCodec.h"

std::span<const KQImageCodec *const> KQImageCodec::all()
{
    // JPEG first, so the TurboJPEG engine (not Qt's plugin) reads every JPEG;
    // Qt last, as it claims whatever any of its plugins recognises.
    static const KQJpegCodec jpeg;
    static const KQHeifCodec heif;
    static const KQQtImageCodec qt;
    static const KQAvifCodec avif; // writes only
    static const KQImageCodec *const codecs[] = {&jpeg, &heif, &qt, &avif};
    return codecs;
}

std::shared_ptr<const KQMappedFile> KQImageCodec::readFile(const QString &path, QString *error)
{
    return KQMappedFile::open(path, error);
}
