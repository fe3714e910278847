#include "platform/KQMappedFile.h"

#include "platform/KQFailure.h"
#include "platform/KQFileSystem.h"

#include <QFile>

#include <csignal>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The mappings the fault handler may mend. The handler takes no lock: each
// entry is written under a sequence count (odd while it changes), and the
// handler trusts an entry only when the count was even and unchanged around
// its reading. An entry changes only while nobody reads its mapping.
struct Region
{
    std::atomic<bool> taken {false};
    std::atomic<unsigned> sequence {0};
    std::atomic<std::uintptr_t> begin {0};
    std::atomic<std::uintptr_t> end {0};
    std::atomic<std::atomic<bool> *> cutShort {nullptr};
};

// More than the workers and decoders ever hold at once; a file beyond them
// is read instead of mapped.
constexpr int regionCount = 1024;
Region regions[regionCount];

struct sigaction previousBusHandler;
std::uintptr_t pageSize = 4096;

void writeRegion(Region &region, std::uintptr_t begin, std::uintptr_t end, std::atomic<bool> *cutShort)
{
    const unsigned sequence = region.sequence.load(std::memory_order_relaxed);
    region.sequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    region.begin.store(begin, std::memory_order_relaxed);
    region.end.store(end, std::memory_order_relaxed);
    region.cutShort.store(cutShort, std::memory_order_relaxed);
    region.sequence.store(sequence + 2, std::memory_order_release);
}

// The fault went past the end of a mapping cut short: the rest of the
// mapping becomes zero pages, so the read that faulted (and every later one)
// finds zeros. Anything else is the previous handler's; with none, the
// default action ends the process as it would have without this handler.
void onBusError(int signal, siginfo_t *info, void *context)
{
    const auto address = std::uintptr_t(info->si_addr);
    if (info->si_code == BUS_ADRERR) {
        for (Region &region : regions) {
            const unsigned before = region.sequence.load(std::memory_order_acquire);
            const std::uintptr_t begin = region.begin.load(std::memory_order_relaxed);
            const std::uintptr_t end = region.end.load(std::memory_order_relaxed);
            std::atomic<bool> *const cutShort = region.cutShort.load(std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (before % 2 != 0 || region.sequence.load(std::memory_order_relaxed) != before)
                continue;
            if (!cutShort || address < begin || address >= end)
                continue;
            const std::uintptr_t page = address & ~(pageSize - 1);
            // The system call itself: the library's wrapper may be watched by
            // tools that are not ready for a signal handler.
            const long zeros = syscall(
                SYS_mmap, page, end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
            if (zeros == -1)
                break;
            cutShort->store(true, std::memory_order_release);
            return;
        }
    }
    if (previousBusHandler.sa_flags & SA_SIGINFO) {
        if (previousBusHandler.sa_sigaction) {
            previousBusHandler.sa_sigaction(signal, info, context);
            return;
        }
    } else if (previousBusHandler.sa_handler != SIG_DFL && previousBusHandler.sa_handler != SIG_IGN) {
        previousBusHandler.sa_handler(signal);
        return;
    }
    // Default action: a fault repeats on return and then ends the process; a
    // sent signal is sent again.
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGBUS, &fallback, nullptr);
    if (info->si_code <= 0)
        raise(SIGBUS);
}

void installBusHandlerOnce()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        pageSize = std::uintptr_t(sysconf(_SC_PAGESIZE));
        struct sigaction action = {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &previousBusHandler);
    });
}

// A free entry for [begin, end), or −1 when all are taken.
int registerRegion(std::uintptr_t begin, std::uintptr_t end, std::atomic<bool> *cutShort)
{
    for (int i = 0; i < regionCount; ++i) {
        bool expected = false;
        if (regions[i].taken.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) {
            writeRegion(regions[i], begin, end, cutShort);
            return i;
        }
    }
    return -1;
}

void unregisterRegion(int index)
{
    writeRegion(regions[index], 0, 0, nullptr);
    regions[index].taken.store(false, std::memory_order_release);
}

thread_local const std::shared_ptr<std::atomic<bool>> *currentWatch = nullptr;

bool isRegularFile(const QFile &file)
{
    struct stat status;
    return ::fstat(file.handle(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

bool KQMappedFile::map(std::unique_ptr<QFile> &file, qint64 size)
{
    if (size <= 0 || size >= std::numeric_limits<qsizetype>::max() || !isRegularFile(*file))
        return false;
    installBusHandlerOnce();
    uchar *const address = file->map(0, size);
    if (!address)
        return false;
    const auto begin = std::uintptr_t(address);
    m_region = registerRegion(begin, begin + std::uintptr_t(size), m_cutShort.get());
    if (m_region < 0) {
        file->unmap(address);
        return false;
    }
    m_bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(address), qsizetype(size));
    m_file = std::move(file);
    return true;
}

std::shared_ptr<const KQMappedFile> KQMappedFile::open(const QString &path, QString *error)
{
    auto file = std::make_unique<QFile>();
    if (!KQFileSystem::openForReading(*file, path, error))
        return nullptr;
    std::shared_ptr<KQMappedFile> mapped(new KQMappedFile);
    mapped->m_cutShort = currentWatch ? *currentWatch : std::make_shared<std::atomic<bool>>(false);
    const qint64 size = file->size();
    if (mapped->map(file, size))
        return mapped;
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

KQMappedFile::~KQMappedFile()
{
    // The handler forgets the mapping before it goes.
    if (m_region >= 0)
        unregisterRegion(m_region);
}

KQMappedFileWatch::KQMappedFileWatch()
    : m_cutShort(std::make_shared<std::atomic<bool>>(false))
{ }

KQMappedFileWatch::Scope::Scope(const KQMappedFileWatch &watch)
    : m_previous(currentWatch)
{
    currentWatch = &watch.m_cutShort;
}

KQMappedFileWatch::Scope::~Scope()
{
    currentWatch = m_previous;
}
