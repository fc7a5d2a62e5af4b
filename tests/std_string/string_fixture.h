// Fixtures of the string suite: a guest image with the runtime's memory over
// it and a fresh native heap serving a process heap, string objects built
// byte by byte, and translated bodies bound as recording fakes.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "c_runtime/flags.h"
#include "guest/byte_order.h"
#include "kivo/memory.h"
#include "memory/crt_allocators.h"
#include "memory/flags.h"
#include "memory/heap_testing.h"
#include "memory/override_support.h"
#include "std_string/flags.h"
#include "std_string/string_object.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace string_test {

// Where the tests put their string objects and texts.
inline constexpr uint32_t kString = test_support::kScratch + 0x1000;
inline constexpr uint32_t kOther = test_support::kScratch + 0x1100;
inline constexpr uint32_t kText = test_support::kScratch + 0x2000;
inline constexpr uint32_t kLeadingWord = 0xA5A5F00D;  // the word at +0 no operation touches
// The last string object the window holds, and a 15-character text whose zero
// is the window's last byte.
inline constexpr uint32_t kTopString = 0xFFFFFFE4;
inline constexpr uint32_t kTopText = 0xFFFFFFF0;
static_assert(kTopString + std_string::kObjectSize == 0 && kTopText + 16 == 0);

// The string switch and the standard library's copies (memcpy_s, memcpy,
// memmove), all off for a translated run or all on for a native one.
struct StringSwitches {
    explicit StringSwitches(bool native)
        : string_(FLAGS_native_std_string_storage_(), native),
          c_runtime_(FLAGS_native_c_runtime_storage_(), native),
          memcpy_(FLAGS_native_memcpy_storage_(), native) {}
    test_support::ScopedSwitch string_, c_runtime_, memcpy_;
};

inline bool SameContext(const PPCContext& a, const PPCContext& b) {
    return std::memcmp(&a, &b, sizeof(PPCContext)) == 0;  // every byte of the context is a named field
}

class StringTest : public testing::Test {
public:
    void SetUp() override {
        memory::testing::ResetHeap();
        image_.Write<uint32_t>(memory::kProcessHeapHandle, 0x00A10000);
    }
    void TearDown() override {
        FLAGS_native_std_string_storage_().set(true);
        FLAGS_native_heap_storage_().set(true);
        memory::testing::ResetHeap();
    }

    uint8_t* base() const { return image_.base(); }

    // An inline string: capacity 15, the text and its zero at +4.
    void WriteInline(uint32_t str, std::string_view text) const {
        image_.Write<uint32_t>(str, kLeadingWord);
        for (uint32_t i = 0; i < std_string::kBufferBytes; ++i) image_.Write<uint8_t>(str + 4 + i, 0xCC);
        image_.WriteText(str + std_string::kBufferOffset, text);
        image_.Write<uint32_t>(str + std_string::kSizeOffset, static_cast<uint32_t>(text.size()));
        image_.Write<uint32_t>(str + std_string::kCapacityOffset, std_string::kInlineCapacity);
    }

    // A string whose characters live in `buffer` (capacity 16 or more).
    void WriteOnHeap(uint32_t str, uint32_t buffer, uint32_t capacity, std::string_view text) const {
        image_.Write<uint32_t>(str, kLeadingWord);
        image_.Write<uint32_t>(str + std_string::kBufferOffset, buffer);
        image_.WriteText(buffer, text);
        image_.Write<uint32_t>(str + std_string::kSizeOffset, static_cast<uint32_t>(text.size()));
        image_.Write<uint32_t>(str + std_string::kCapacityOffset, capacity);
    }

    // A string on a native heap block of capacity + 1 bytes; answers the block.
    uint32_t WriteOnNativeHeap(uint32_t str, uint32_t capacity, std::string_view text) const {
        const uint32_t block = *memory::crt::OperatorNew(base(), capacity + 1);
        WriteOnHeap(str, block, capacity, text);
        return block;
    }

    uint32_t Size(uint32_t str) const { return std_string::SizeOf(base(), str); }
    uint32_t Capacity(uint32_t str) const { return std_string::CapacityOf(base(), str); }
    uint32_t Data(uint32_t str) const { return std_string::DataOf(base(), str); }
    // The string's characters, and a check of the zero after them.
    std::string Text(uint32_t str) const {
        std::string out(reinterpret_cast<const char*>(base() + Data(str)), Size(str));
        EXPECT_EQ(image_.Read<uint8_t>(Data(str) + Size(str)), 0) << "terminator of " << out;
        return out;
    }
    std::string Bytes(uint32_t address, uint32_t count) const {
        return std::string(reinterpret_cast<const char*>(base() + address), count);
    }

    PPCContext Context(uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0, uint32_t r6 = 0) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        ctx.r6 = r6;
        ctx.r7 = 0x7777;  // registers the functions do not read stay as they came
        ctx.lr = 0x82123456;
        return ctx;
    }

    test_support::GuestImage image_;
    std::unique_ptr<kivo::memory::Memory> memory_ = kivo::memory::Memory::CreateOver(image_.base());
    test_support::FakeCallees fakes_{image_};
};

}  // namespace string_test
