/*
 * Prepares guest memory with known bytes, runs one guest function on it and reports what differs.
 * A typical test patterns its blocks, clones the image, calls through CallBlockFunction and hands
 * the returned context to ExpectCallerRegistersKept. Those two share the constants below: the
 * marks set before the call are the values compared after it.
 */
#include "snapshot_fixture.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <fmt/format.h>

#include "guest/fp_mode.h"
#include "support/race_image.h"

namespace snapshot_test {

using namespace test_support::racers;

namespace {
constexpr uint64_t kUpperGarbage = 0xDEAD000100000000ull;
constexpr uint64_t kR30Mark = 0x3030303030303030ull;
constexpr uint64_t kR31Mark = 0x3131313131313131ull;
constexpr uint32_t kCallerR1 = test_support::kStackTop - 0x100;
}  // namespace

void PatternBlock(const GuestImage& image, uint32_t block, uint32_t seed) {
    // The k >> 8 term keeps 256-byte runs from repeating, as 151 * 256 has a zero low byte. Byte 0
    // with seed 10 is 970, low byte 0xCA, and 0xCA ^ 0xC5 stores 0x0F.
    for (uint32_t k = 0; k < kBlockSize; ++k)
        image.Write<uint8_t>(block + k, static_cast<uint8_t>((k * 151u + seed * 97u + (k >> 8) * 13u) ^ 0xC5u));
}

uint32_t LiveAddress(Live record) {
    switch (record) {
    case Live::kVehicle: return Vehicle(kCar);
    case Live::kBody: return Body(kCar);
    case Live::kObject: return CollisionObject(kCar);
    case Live::kShapeA: return ShapeA(kCar);
    case Live::kShapeB: return ShapeB(kCar);
    case Live::kFlag: break;
    }
    ADD_FAILURE() << "the collision flag has no live record";
    return 0;
}

uint32_t LiveSize(Live record) {
    switch (record) {
    case Live::kVehicle: return 6272;
    case Live::kBody: return physical::kBodySize;
    case Live::kObject: return physical::kObjectSize;
    case Live::kShapeA:
    case Live::kShapeB: return physical::kShapeSize;
    case Live::kFlag: break;
    }
    return 0;
}

PPCContext CallBlockFunction(const GuestImage& image, PPCFunc* function, uint32_t r3, uint32_t r4, bool flush) {
    PPCContext ctx = test_support::MakeContext(kCallerR1);
    // Even a zero argument is non-zero as 64 bits, so a callee that tests or addresses with the
    // whole register goes wrong here.
    ctx.r3 = kUpperGarbage | r3;
    ctx.r4 = kUpperGarbage | r4;
    ctx.r30 = kR30Mark;
    ctx.r31 = kR31Mark;
    ctx.lr = test_support::race::kReturnAddress;
    if (flush) guest::SetFlushMode(ctx);
    function(ctx, image.base());
    // Flush bits left in the host's MXCSR would otherwise change float arithmetic in whatever runs
    // next.
    _mm_setcsr(test_support::kDefaultFpControl);
    return ctx;
}

void ExpectCallerRegistersKept(const PPCContext& after) {
    EXPECT_EQ(static_cast<uint32_t>(after.r1), kCallerR1);
    EXPECT_EQ(static_cast<uint32_t>(after.lr), test_support::race::kReturnAddress);
    EXPECT_EQ(after.r30, kR30Mark);
    EXPECT_EQ(after.r31, kR31Mark);
}

std::vector<uint32_t> Changed(const GuestImage& before, const GuestImage& after) {
    return test_support::race::ChangedOffStack(before, after, 1u << 20);
}

void Mismatches::Check(uint32_t address, uint32_t actual, uint32_t expected) {
    if (actual == expected) return;
    // The count goes on past the eighth difference while the text stops, so the message stays
    // short but gives the true total.
    if (++count_ <= 8) text_ += fmt::format(" at {:08X} {:02X} not {:02X};", address, actual, expected);
}

}  // namespace snapshot_test
