#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

class QFile;

// A picture file's bytes for a decoder, mapped into memory rather than
// copied: only the parts the decoder reads come from the disk (a video after
// a motion photo's image is never touched), and workers reading the same
// file share its pages. Only regular files are mapped; anything else (and a
// file that cannot be mapped: an empty one, one on a file system without
// mappings) is read whole instead.
//
// A mapped file cut short by another program would make the system fault on
// the pages past its new end. Those faults are caught: the missing pages read
// as zeros from then on, and the file counts as cut short, so that whoever
// read it can fail the picture (KQMappedFileWatch) instead of the process
// dying. Faults anywhere else go on to the handler that was there before.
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
    // Whether a read found the mapped file cut short (the bytes past its new
    // end then read as zeros).
    bool wasCutShort() const { return m_cutShort->load(std::memory_order_acquire); }

private:
    KQMappedFile() = default;
    bool map(std::unique_ptr<QFile> &file, qint64 size);

    std::unique_ptr<QFile> m_file; // open while the mapping lives
    QByteArray m_bytes;
    std::shared_ptr<std::atomic<bool>> m_cutShort;
    int m_region = -1; // this mapping's entry among those the fault handler knows
};

// Tells whoever reads pictures whether any file mapped for them was cut
// short, whichever thread read it: every file mapped on a thread while a
// Scope of the watch is open reports to the watch for as long as the mapping
// lives. A picture source keeps one and opens a Scope around each call.
class KQMappedFileWatch
{
public:
    KQMappedFileWatch();

    bool sawCutShortFile() const { return m_cutShort->load(std::memory_order_acquire); }

    // Makes the watch the thread's current one while it lives; scopes nest.
    class Scope
    {
    public:
        explicit Scope(const KQMappedFileWatch &watch);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        const std::shared_ptr<std::atomic<bool>> *m_previous;
    };

private:
    std::shared_ptr<std::atomic<bool>> m_cutShort;
};
