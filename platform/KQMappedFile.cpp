#include "platform/KQMappedFile.h"

#include "platform/KQFailure.h"
#include "platform/KQFileSystem.h"

#include <QFile>

#include <limits>
#include <new>

std::shared_ptr<const KQMappedFile> KQMappedFile::open(const QString &path, QString *error)
{
    auto file = std::make_unique<QFile>();
    if (!KQFileSystem::openForReading(*file, path, error))
        return nullptr;
    std::shared_ptr<KQMappedFile> mapped(new KQMappedFile);
    const qint64 size = file->size();
    if (size > 0 && size < std::numeric_limits<qsizetype>::max()) {
        if (uchar *address = file->map(0, size)) {
            mapped->m_bytes
                = QByteArray::fromRawData(reinterpret_cast<const char *>(address), qsizetype(size));
            mapped->m_file = std::move(file);
            return mapped;
        }
    }
    try {
        // One allocation of the file's size: readAll() grows its buffer in
        // steps and can hold twice the file at its peak.
        if (size > 0 && size < std::numeric_limits<qsizetype>::max() / 2) {
            mapped->m_bytes.resize(qsizetype(size));
            const qint64 got = file->read(mapped->m_bytes.data(), size);
            mapped->m_bytes.resize(qsizetype(std::max<qint64>(got, 0)));
            if (got == size)
                mapped->m_bytes.append(file->readAll()); // a file still being written may have grown
        } else {
            mapped->m_bytes = file->readAll();
        }
    } catch (const std::bad_alloc &) {
        return KQFail(error, QStringLiteral("not enough memory to read the file"), nullptr);
    }
    return mapped;
}

KQMappedFile::~KQMappedFile() = default;
