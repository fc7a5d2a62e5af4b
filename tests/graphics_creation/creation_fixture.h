// What the resource-creation tables share: a guest image with a format
// table and an EDRAM allocation record of the tests' own, an allocator that
// keeps its state in guest memory (so each copy of an image allocates the
// same addresses, and every allocation and free lands in guest memory for
// the comparison), and a runner of both forms of one guest function.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/edram/edram_map.h"
#include "graphics/flags.h"
#include "graphics/resource_creation/creation.h"
#include "graphics/resources/resource_header.h"
#include "graphics/resources/resources_switch.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace creation_test {

using namespace test_support;

inline constexpr uint32_t kXMemAlloc = 0x822976F8u;
inline constexpr uint32_t kXMemFree = 0x82297790u;

// The tests' allocator, all in guest memory.
namespace arena {
inline constexpr uint32_t kNext = 0x40F00000u;       // the next free address
inline constexpr uint32_t kCount = kNext + 4;        // allocations asked for
inline constexpr uint32_t kFailAt = kNext + 8;       // the n-th allocation fails (0: none)
inline constexpr uint32_t kLive = kNext + 12;        // blocks given and not freed
inline constexpr uint32_t kFrees = kNext + 16;       // frees logged
inline constexpr uint32_t kFreeLog = kNext + 0x20;   // {address, attributes} per free
inline constexpr uint32_t kFirst = 0x41000000u;      // the first block
inline constexpr uint32_t kAlign = 0x1000;
}  // namespace arena

// Where the tests keep their records.
inline constexpr uint32_t kEdramRecord = kScratch + 0x1000;
inline constexpr uint32_t kDevice = 0x40100000u;     // a device record
inline constexpr uint32_t kOut = kScratch + 0x40;    // output words
inline constexpr uint32_t kParams = kScratch + 0x80; // surface parameters
inline constexpr uint32_t kRect = kScratch + 0xC0;   // a rectangle

uint32_t ArenaAlloc(uint8_t* base, uint32_t size, uint32_t attributes);
void ArenaFree(uint8_t* base, uint32_t address, uint32_t attributes);

// Bits per texel of the GPU formats in the tests' table; the low nibble of
// byte 0 (the colour code) is the format's own number mod 16.
uint32_t TestBitsPerTexel(uint32_t gpu_format);
void WriteFormatTable(const GuestImage& image);

struct BothRuns {
    std::vector<std::string> differences;
    PPCContext native;
    GuestImage native_image;
};

// Both forms on copies of `image`; the native run again on a copy of its own
// for the case's expectations.
BothRuns RunBoth(const GuestImage& image, const PPCContext& ctx, PPCFunc* function);

inline PPCContext Registers(std::initializer_list<uint64_t> args) {
    PPCContext ctx = MakeContext();
    uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
    size_t i = 0;
    for (const uint64_t a : args) *regs[i++] = a;
    return ctx;
}

// The image every case starts from: format table, an empty EDRAM record,
// the allocator's words, the native heap switched on and the fakes bound.
class CreationTest : public testing::Test {
protected:
    CreationTest();
    ~CreationTest() override;

    // Both forms; every difference fails the case.
    BothRuns Both(const PPCContext& ctx, PPCFunc* function) {
        BothRuns runs = RunBoth(image_, ctx, function);
        for (const auto& d : runs.differences) ADD_FAILURE() << d;
        return runs;
    }
    // One guest function run on image_ itself in the native form.
    PPCContext Native(PPCContext ctx, PPCFunc* function);

    GuestImage image_;
    FakeCallees fakes_{image_};
    ScopedSwitch heap_{FLAGS_native_heap_storage_(), true};
};

}  // namespace creation_test
