#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;

// A picture file's bytes for a decoder, mapped into memory rather than
// copied: only the parts the decoder reads come from the disk (a video after
// a motion photo's image is never touched), and workers reading the same
// file share its pages. A file that cannot be mapped (an empty one, one on a
// file system without mappings) is read whole instead.
//
// A file cut short by another program while it is mapped is beyond this
// class: the system then faults on the missing pages.
class KQMappedFile
{
public:
    // The file at path. Null, with the reason in *error, when it cannot be
    // opened or, unmapped, does not fit in memory.
    static std::shared_ptr<const KQMappedFile> open(const QString &path, QString *error);
    ~KQMappedFile();

    KQMappedFile(const KQMappedFile &) = delete;
    KQMappedFile &operator=(const KQMappedFile &) = delete;

    // The file's bytes, valid as long as this object; copies of the array
    // share them (a write to a copy would copy them all: decoders only read).
    const QByteArray &bytes() const { return m_bytes; }
    // Whether the bytes are mapped rather than read.
    bool isMapped() const { return m_file != nullptr; }

private:
    KQMappedFile() = default;

    std::unique_ptr<QFile> m_file; // open while the mapping lives
    QByteArray m_bytes;
};
