// An EDRAM allocation record in a guest image, built unit by unit from the
// ranges a case takes, and runners that call one of the allocator's guest
// functions in its translated form on one copy of the image and its native
// form on another and name every difference: r3, every guest byte written
// (the translated stack frame and the record's critical section aside, which
// only the translated form touches), and the words the natives answer
// through.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/edram/edram_map.h"
#include "kivo/cvar.h"
#include "kivo/memory.h"
#include "memory/heap_testing.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/guest_image.h"

namespace edram_test {

namespace edram = graphics::edram;

// Where the tests keep the record and the word an allocation answers in.
inline constexpr uint32_t kRecord = test_support::kScratch + 0x1000;
inline constexpr uint32_t kStartWord = test_support::kScratch + 0x2000;
inline constexpr uint32_t kPositionWord = test_support::kScratch + 0x2004;

struct Range {
    uint32_t start;
    uint32_t end;  // one past the last unit
};

inline void TakeUnit(const test_support::GuestImage& image, uint32_t record, uint32_t unit) {
    const uint32_t word = record + edram::map::kBitmap + 4 * (unit / 32);
    image.Write<uint32_t>(word, image.Read<uint32_t>(word) | (0x80000000u >> (unit % 32)));
}

inline bool UnitTaken(const test_support::GuestImage& image, uint32_t record, uint32_t unit) {
    const uint32_t word = record + edram::map::kBitmap + 4 * (unit / 32);
    return (image.Read<uint32_t>(word) & (0x80000000u >> (unit % 32))) != 0;
}

// A record published at the global word, with the ranges taken and the free
// count to match.
inline void BuildRecord(const test_support::GuestImage& image, std::initializer_list<Range> taken,
                        uint32_t record = kRecord) {
    uint32_t free_units = edram::kUnitCount;
    for (const Range& range : taken) {
        for (uint32_t unit = range.start; unit < range.end; ++unit) TakeUnit(image, record, unit);
        free_units -= range.end - range.start;
    }
    image.Write<uint32_t>(record + edram::map::kFreeUnits, free_units);
    image.Write<uint32_t>(record + edram::map::kEndMarker, edram::kEndMarkerValue);
    image.Write<uint32_t>(edram::kMapWord, record);
}

// Each native called the way its guest function is: the registers of
// qel_recomp.220.cpp in, r3 and the answer words out.
inline kivo::cvar::BoolValue native_form{false};

inline uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

inline void NextRunEitherForm(PPCContext& ctx, uint8_t* base) {
    if (!native_form.get()) return __imp__sub_822B5C90(ctx, base);
    uint32_t position = guest::load_be<uint32_t>(base, Low(ctx.r4));
    const uint32_t length = edram::NextRun(base, Low(ctx.r3), position);
    guest::store_be<uint32_t>(base, Low(ctx.r4), position);
    ctx.r3 = length;
}

inline void MarkEitherForm(PPCContext& ctx, uint8_t* base) {
    if (!native_form.get()) return __imp__sub_822B5D70(ctx, base);
    edram::Mark(base, Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), Low(ctx.r6) != 0);
}

inline void AllocEitherForm(PPCContext& ctx, uint8_t* base) {
    if (!native_form.get()) return __imp__sub_822B5EF8(ctx, base);
    const edram::AllocResult result = edram::Alloc(base, Low(ctx.r3));
    if (result.ok && result.found) guest::store_be<uint32_t>(base, Low(ctx.r4), result.start);
    ctx.r3 = result.ok && result.found ? 1 : 0;
}

// Free answers nothing: r3 is left as 0 in both forms.
inline void FreeEitherForm(PPCContext& ctx, uint8_t* base) {
    if (!native_form.get()) {
        __imp__sub_822B5EA8(ctx, base);
    } else {
        edram::Free(base, Low(ctx.r3), Low(ctx.r4));
    }
    ctx.r3 = 0;
}

// What only the translated form writes: its stack frame and the title's
// critical section at the record's start.
inline test_support::ScratchMask TranslatedOnly(uint32_t record = kRecord) {
    return {{{test_support::kStackTop - test_support::kStackSize, test_support::kStackSize},
             {record + edram::map::kCriticalSection, edram::map::kCriticalSectionSize}}};
}

inline PPCContext Registers(uint64_t r3, uint64_t r4 = 0, uint64_t r5 = 0, uint64_t r6 = 0) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    return ctx;
}

// Both forms from the same image: the differences, and the native run's image
// and context for the case's own expectations.
struct BothForms {
    std::vector<std::string> differences;
    PPCContext native;
    test_support::GuestImage native_image;
};

inline BothForms RunBoth(const test_support::GuestImage& image, const PPCContext& ctx, PPCFunc* function,
                         uint32_t record = kRecord) {
    auto outcome = test_support::RunBothForms(image, ctx, function, native_form, TranslatedOnly(record));
    test_support::GuestImage after = image.Clone();
    PPCContext native = ctx;
    native_form.set(true);
    function(native, after.base());
    native_form.set(false);
    return {outcome.differences, native, std::move(after)};
}

// A guest image with the runtime's memory object over it and a native heap
// that starts unreserved, for the cases that make the record.
class EdramTest : public testing::Test {
protected:
    void SetUp() override { memory::testing::ResetHeap(); }
    void TearDown() override { memory::testing::ResetHeap(); }

    test_support::GuestImage image_;
    std::unique_ptr<kivo::memory::Memory> memory_ = kivo::memory::Memory::CreateOver(image_.base());
};

}  // namespace edram_test
