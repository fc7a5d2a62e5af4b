// A guest memory image for tests: a fresh 4 GiB window with the lookup table
// space, a guest stack, and big-endian writers and readers for building
// records.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "guest/byte_order.h"
#include "kivo/guest_memory.h"
#include "kivo/ppc_context.h"

namespace test_support {

// The guest stack every test context starts on: 64 KiB below kStackTop.
inline constexpr uint32_t kStackTop = 0x70010000u;
inline constexpr uint32_t kStackSize = 0x10000u;
// Free guest memory for records a test builds.
inline constexpr uint32_t kScratch = 0x40000000u;

class GuestImage {
public:
    GuestImage();  // fails the test (fatally) when no window can be had
    explicit GuestImage(std::unique_ptr<kivo::memory::GuestWindow> window);
    ~GuestImage();  // the window goes back to the spare windows
    GuestImage(GuestImage&& other) noexcept = default;
    GuestImage& operator=(GuestImage&& other) noexcept;

    uint8_t* base() const { return window_->base(); }
    kivo::memory::GuestWindow& window() const { return *window_; }
    GuestImage Clone() const;  // a window holding the same bytes

    template <class T>
    void Write(uint32_t address, T value) const {
        guest::store_be<T>(base(), address, value);
    }
    template <class T>
    T Read(uint32_t address) const {
        return guest::load_be<T>(base(), address);
    }
    void WriteBytes(uint32_t address, std::span<const uint8_t> bytes) const;
    void WriteText(uint32_t address, std::string_view text) const;  // with its terminating zero

    // Places a host function in the lookup table slot of a code address.
    void PlaceInLookupTable(uint32_t guest, PPCFunc* host) const;

private:
    std::unique_ptr<kivo::memory::GuestWindow> window_;
};

// The zero-terminated text at `address` within its `most` bytes (32: a model
// part's name field); without a zero there, those bytes and "<unterminated>".
std::string TextAt(const GuestImage& image, uint32_t address, uint32_t most = 32);

// A context as the runtime hands one to a guest thread: all registers zero,
// r1 on the test stack, the host's default floating-point control image.
PPCContext MakeContext(uint32_t stack_pointer = kStackTop - 0x100);

inline constexpr uint32_t kDefaultFpControl = 0x1F80u;  // all exceptions masked, round to nearest

}  // namespace test_support
