// The 4 GiB guest address window. A guest address is 32 bits; its host address
// is base() plus the address. The window is cut into eight views mapped from
// one memory file, so aliasing views really share their bytes, as on the
// console (0x82000000 and 0x92000000 are one byte; so are the physical views).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kivo::memory {

struct GuestView {
    uint32_t first;    // first guest address of the view
    uint64_t backing;  // offset of that address in the memory file
};

inline constexpr GuestView kGuestViews[8] = {
    {0x00000000u, 0x000000000ull},
    {0x40000000u, 0x040000000ull},
    {0x7F000000u, 0x100000000ull},  // device registers; shares with the physical views
    {0x80000000u, 0x080000000ull},
    {0x90000000u, 0x080000000ull},  // alias of the view at 0x80000000
    {0xA0000000u, 0x100000000ull},  // physical memory
    {0xC0000000u, 0x100000000ull},  // physical memory
    {0xE0000000u, 0x100001000ull},  // physical memory, shifted by 4,096 bytes
};

inline constexpr uint64_t kWindowSize = 0x100000000ull;

class GuestWindow {
public:
    // Maps a new, all-zero window. Answers null, after a line on the log, when
    // the address space or the memory file cannot be had.
    static std::unique_ptr<GuestWindow> Create();
    ~GuestWindow();
    GuestWindow(const GuestWindow&) = delete;
    GuestWindow& operator=(const GuestWindow&) = delete;

    uint8_t* base() const { return base_; }

    // A new window holding the same bytes.
    std::unique_ptr<GuestWindow> Clone() const;

    // Makes every byte zero again, the mappings kept (the memory file is cut
    // to nothing and grown back). False, after a line on the log, when the
    // file cannot be resized: the window is then unfit for use.
    bool Clear();

    // Clears this window and gives it the bytes of another. False as Clear.
    bool CopyFrom(const GuestWindow& source);

    // Calls visit(backing offset, length) for every range of the memory file
    // that has ever been written (the rest reads as zero), in ascending order.
    void ForEachWrittenRange(const std::function<void(uint64_t offset, uint64_t length)>& visit) const;

    // Reads bytes of the memory file by backing offset (holes read as zero).
    void ReadBacking(uint64_t offset, void* out, uint64_t length) const;

    // The guest address at which a backing offset is first seen (the lowest view that maps it).
    static uint32_t GuestAddressOfBacking(uint64_t offset);

private:
    GuestWindow(uint8_t* base, int fd) : base_(base), fd_(fd) {}

    uint8_t* base_;
    int fd_;
};

}  // namespace kivo::memory
