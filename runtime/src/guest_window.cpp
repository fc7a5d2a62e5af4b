// Maps the guest window: one address-space reservation, eight shared mappings
// of one sparse memory file.
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "kivo/guest_memory.h"
#include "kivo/logging.h"

namespace kivo::memory {
namespace {

constexpr uint64_t kBackingSize = 0x120001000ull;  // the last view ends 0x20000000 past 0x100001000
// The reservation runs one page past the window, and that page maps the
// window's first page again: a load or store of a few bytes that starts just
// below 2^32 (translated code computes the host address as base + guest word)
// wraps to guest address 0 as the guest's would, and never leaves the mapping.
constexpr uint64_t kWrapSize = 0x1000;
constexpr uint64_t kReservedSize = kWindowSize + kWrapSize;

uint64_t ViewEnd(size_t view) {
    return view + 1 < std::size(kGuestViews) ? kGuestViews[view + 1].first : kWindowSize;
}

void LogFailure(const char* what) {
    auto* logger = GetLoggerRaw(log::core());
    if (logger) logger->error("Guest memory: {} failed: {}", what, strerror(errno));
}

// Writes every range a window's memory file holds into another memory file.
void WriteRanges(int fd, const GuestWindow& source) {
    std::vector<uint8_t> buffer;
    source.ForEachWrittenRange([&](uint64_t offset, uint64_t length) {
        buffer.resize(length);
        source.ReadBacking(offset, buffer.data(), length);
        uint64_t done = 0;
        while (done < length) {
            ssize_t put = pwrite(fd, buffer.data() + done, length - done, static_cast<off_t>(offset + done));
            if (put <= 0) break;
            done += static_cast<uint64_t>(put);
        }
    });
}

}  // namespace

std::unique_ptr<GuestWindow> GuestWindow::Create() {
    int fd = memfd_create("qel-guest-memory", MFD_CLOEXEC);
    if (fd < 0) {
        LogFailure("memfd_create");
        return nullptr;
    }
    if (ftruncate(fd, static_cast<off_t>(kBackingSize)) != 0) {
        LogFailure("ftruncate");
        close(fd);
        return nullptr;
    }
    void* reserved = mmap(nullptr, kReservedSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED) {
        LogFailure("reserving 4 GiB of address space");
        close(fd);
        return nullptr;
    }
    auto* base = static_cast<uint8_t*>(reserved);
    for (size_t view = 0; view < std::size(kGuestViews); ++view) {
        const GuestView& v = kGuestViews[view];
        void* at = mmap(base + v.first, ViewEnd(view) - v.first, PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_FIXED | MAP_NORESERVE, fd, static_cast<off_t>(v.backing));
        if (at == MAP_FAILED) {
            LogFailure("mapping a guest view");
            munmap(base, kReservedSize);
            close(fd);
            return nullptr;
        }
    }
    void* wrap = mmap(base + kWindowSize, kWrapSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED | MAP_NORESERVE, fd,
                      static_cast<off_t>(kGuestViews[0].backing));
    if (wrap == MAP_FAILED) {
        LogFailure("mapping the wrap page");
        munmap(base, kReservedSize);
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<GuestWindow>(new GuestWindow(base, fd));
}

GuestWindow::~GuestWindow() {
    munmap(base_, kReservedSize);
    close(fd_);
}

void GuestWindow::ForEachWrittenRange(const std::function<void(uint64_t, uint64_t)>& visit) const {
    off_t at = 0;
    const off_t end = static_cast<off_t>(kBackingSize);
    while (at < end) {
        off_t data = lseek(fd_, at, SEEK_DATA);
        if (data < 0) return;  // ENXIO: no data past this point
        off_t hole = lseek(fd_, data, SEEK_HOLE);
        if (hole < 0) hole = end;
        visit(static_cast<uint64_t>(data), static_cast<uint64_t>(hole - data));
        at = hole;
    }
}

void GuestWindow::ReadBacking(uint64_t offset, void* out, uint64_t length) const {
    auto* bytes = static_cast<uint8_t*>(out);
    while (length > 0) {
        ssize_t got = pread(fd_, bytes, length, static_cast<off_t>(offset));
        if (got <= 0) {
            std::memset(bytes, 0, length);
            return;
        }
        bytes += got;
        offset += static_cast<uint64_t>(got);
        length -= static_cast<uint64_t>(got);
    }
}

std::unique_ptr<GuestWindow> GuestWindow::Clone() const {
    auto copy = Create();
    if (copy) WriteRanges(copy->fd_, *this);  // a new window is all zero already
    return copy;
}

bool GuestWindow::Clear() {
    if (ftruncate(fd_, 0) != 0 || ftruncate(fd_, static_cast<off_t>(kBackingSize)) != 0) {
        LogFailure("resizing the memory file");
        return false;
    }
    return true;
}

bool GuestWindow::CopyFrom(const GuestWindow& source) {
    if (!Clear()) return false;
    WriteRanges(fd_, source);
    return true;
}

uint32_t GuestWindow::GuestAddressOfBacking(uint64_t offset) {
    for (size_t view = 0; view < std::size(kGuestViews); ++view) {
        const GuestView& v = kGuestViews[view];
        uint64_t length = ViewEnd(view) - v.first;
        if (offset >= v.backing && offset < v.backing + length) {
            return static_cast<uint32_t>(v.first + (offset - v.backing));
        }
    }
    return 0;
}

}  // namespace kivo::memory
