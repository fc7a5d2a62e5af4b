// ModelConfig::Copy against the title's steps: the kind word, the parameter
// block rebuilt from the source's through ModelDraw::BuildData (a recording
// fake: not built yet), then the five sub-blocks through the title's memcpy
// in record order, as an expected call log; the destination's bytes against
// a byte map of the same steps (+4..+15 and +4244..+4255 keep their canary),
// also when source and destination are one record; the same bytes with the
// standard library run natively and through its translated bodies; and a
// configuration at the top of the guest window, ending at 0xFFFFFFF0 or
// running across it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "c_runtime/flags.h"
#include "qel_pch.h"
#include "records/car_model.h"
#include "records/model_config.h"
#include "support/car_scene.h"
#include "support/fake_callees.h"
#include "support/first_difference.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cs = test_support::car_scene;
namespace mc = model_config;
using cs::ExpectedCall;
using test_support::GuestImage;
using test_support::ScopedSwitch;

constexpr uint32_t kBuildData = car_model_fn::kBuildData;
constexpr uint32_t kMemcpy = car_model_fn::kMemcpy;
constexpr uint32_t kCopy = car_model_fn::kConfigCopy;
constexpr uint32_t kCallerLr = 0x820DB4A4u;  // inside the car model's set-up, its caller
constexpr uint32_t kMargin = 64;

// The five sub-blocks as the copy takes them.
struct Block {
    const char* name;
    uint32_t offset, size;
};
constexpr Block kBlocks[] = {{"block60", 3712, 60},
                             {"block120", 3772, 120},
                             {"record24", 3892, 144},
                             {"block156", 4036, 156},
                             {"block52", 4192, 52}};

uint8_t Canary(uint32_t address) { return static_cast<uint8_t>((address * 131u + 77u) ^ (address >> 8)); }
uint8_t SourceByte(uint32_t offset) { return static_cast<uint8_t>(0x40 + offset * 7u + (offset >> 8)); }
// What the BuildData fake writes at destination +16 + k: neither canary nor
// source.
uint8_t BuiltByte(uint32_t k) { return static_cast<uint8_t>(0xE1 ^ (k * 3u)); }

struct World {
    GuestImage image;
    test_support::FakeCallees fakes{image};
    cs::CallLog log;
    uint32_t kind_at_build = 0;  // the destination's word +0 when BuildData runs

    // The destination's bytes from D - margin to D + 4,256 + margin get the
    // canary; the source's 4,256 bytes its pattern (wrapping at 2^32).
    World(uint32_t d, uint32_t s, bool record_memcpy) {
        for (uint32_t i = 0; i < mc::kSize + 2 * kMargin; ++i) image.Write<uint8_t>(d - kMargin + i, Canary(d - kMargin + i));
        if (s != d)
            for (uint32_t i = 0; i < mc::kSize; ++i) image.Write<uint8_t>(s + i, SourceByte(i));
        fakes.BindBody(kBuildData, log.Recording(kBuildData, [this, d](PPCContext& ctx, uint8_t*) {
            kind_at_build = image.Read<uint32_t>(d);
            for (uint32_t k = 0; k < ::model_params::kSize; ++k)
                image.Write<uint8_t>(static_cast<uint32_t>(ctx.r3) + k, BuiltByte(k));
        }));
        if (record_memcpy) {
            // The title's memcpy: r5 bytes forward from r4 to r3, wrapping; r3 stays.
            fakes.BindBody(kMemcpy, log.Recording(kMemcpy, [this](PPCContext& ctx, uint8_t*) {
                for (uint32_t k = 0; k < static_cast<uint32_t>(ctx.r5); ++k)
                    image.Write<uint8_t>(static_cast<uint32_t>(ctx.r3) + k,
                                         image.Read<uint8_t>(static_cast<uint32_t>(ctx.r4) + k));
            }));
        }
    }

    PPCContext Copy(uint32_t d, uint32_t s) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = d;
        ctx.r4 = s;
        ctx.lr = kCallerLr;
        sub_820DB290(ctx, image.base());
        return ctx;
    }
};

// The destination's map after the copy, from D - margin: the kind word and
// the sub-blocks from the source (its bytes as they were before the copy,
// `source`), the parameter block as BuildData left it, the rest canary.
std::vector<uint8_t> ExpectedMap(uint32_t d, const std::vector<uint8_t>& source) {
    std::vector<uint8_t> map;
    for (uint32_t i = 0; i < mc::kSize + 2 * kMargin; ++i) map.push_back(Canary(d - kMargin + i));
    auto at = [&](uint32_t offset) -> uint8_t& { return map[kMargin + offset]; };
    for (uint32_t k = 0; k < 4; ++k) at(k) = source[k];
    for (uint32_t k = 0; k < ::model_params::kSize; ++k) at(16 + k) = BuiltByte(k);
    for (const Block& b : kBlocks)
        for (uint32_t k = 0; k < b.size; ++k) at(b.offset + k) = source[b.offset + k];
    return map;
}

std::vector<ExpectedCall> ExpectedLog(uint32_t d, uint32_t s) {
    std::vector<ExpectedCall> want;
    want.push_back(ExpectedCall{.step = "BuildData", .callee = kBuildData}.R(3, d + 16).R(4, s + 16));
    for (const Block& b : kBlocks)
        want.push_back(ExpectedCall{.step = std::string("memcpy ") + b.name, .callee = kMemcpy}
                           .R(3, d + b.offset)
                           .R(4, s + b.offset)
                           .R(5, b.size));
    return want;
}

std::string MapDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i])
            return "destination +" + std::to_string(static_cast<long>(i) - kMargin) + ": " + std::to_string(got[i]) +
                   " against " + std::to_string(want[i]);
    return "";
}

constexpr uint32_t kDestination = 0x49200000u;
constexpr uint32_t kSource = 0x49300000u;

TEST(ModelConfigCopy, RebuildsTheParametersThenCopiesTheFiveBlocksInOrder) {
    ScopedSwitch memcpy_off(FLAGS_native_memcpy_storage_(), false);
    World w(kDestination, kSource, true);
    const std::vector<uint8_t> source = test_support::ReadBytes(w.image, kSource, mc::kSize);
    const PPCContext out = w.Copy(kDestination, kSource);

    EXPECT_EQ(cs::FirstDifferingCall(w.log.Calls(), ExpectedLog(kDestination, kSource)), "");
    EXPECT_EQ(w.kind_at_build, w.image.Read<uint32_t>(kSource)) << "the kind word is taken before the rebuild";
    EXPECT_EQ(static_cast<uint32_t>(out.r3), kDestination);
    EXPECT_EQ(static_cast<uint32_t>(out.r1), test_support::kStackTop - 0x100) << "the frame is closed";
    EXPECT_EQ(static_cast<uint32_t>(out.lr), kCallerLr);
    // Every call from one frame below the caller's, each returning inside
    // the copy, later calls to later places.
    const auto& calls = w.log.Calls();
    ASSERT_EQ(calls.size(), 6u);
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].r1, calls[0].r1) << i;
        EXPECT_GT(calls[i].lr, kCopy) << i;
        EXPECT_LT(calls[i].lr, car_model_fn::kConstruct) << i;
        if (i > 0) {
            EXPECT_GT(calls[i].lr, calls[i - 1].lr) << i;
        }
    }
    EXPECT_LT(calls[0].r1, test_support::kStackTop - 0x100);
    EXPECT_EQ(w.image.Read<uint32_t>(calls[0].r1), test_support::kStackTop - 0x100) << "the back chain";

    EXPECT_EQ(MapDifference(test_support::ReadBytes(w.image, kDestination - kMargin, mc::kSize + 2 * kMargin),
                            ExpectedMap(kDestination, source)),
              "");
    EXPECT_EQ(test_support::ReadBytes(w.image, kSource, mc::kSize), source) << "the source is only read";
}

// One record as source and destination: +4..+15 stay, the parameter block
// is rebuilt from itself, and every copied byte keeps its value.
TEST(ModelConfigCopy, ARecordCopiedOntoItselfKeepsItsWordsAndRebuildsItsParameters) {
    ScopedSwitch memcpy_off(FLAGS_native_memcpy_storage_(), false);
    World w(kDestination, kDestination, true);
    const std::vector<uint8_t> before = test_support::ReadBytes(w.image, kDestination, mc::kSize);
    w.Copy(kDestination, kDestination);
    EXPECT_EQ(cs::FirstDifferingCall(w.log.Calls(), ExpectedLog(kDestination, kDestination)), "");
    EXPECT_EQ(MapDifference(test_support::ReadBytes(w.image, kDestination - kMargin, mc::kSize + 2 * kMargin),
                            ExpectedMap(kDestination, before)),
              "");
}

// The title's memcpy run natively and through its translated body (and the
// rest of the standard library with it) leaves the same bytes; and with the
// configuration at the top of the window: its last copied byte at
// 0xFFFFFFEF, or its parameter block ending at 0xFFFFFFF0 so that the
// sub-blocks run across 2^32 to guest 0.
TEST(ModelConfigCopy, TheSameBytesNativelyAndTranslatedAlsoAtTheTopOfTheWindow) {
    struct Placement {
        const char* name;
        uint32_t destination, source;
    };
    const Placement placements[] = {
        {"heap", kDestination, kSource},
        {"record ends at 0xFFFFFFF0", 0xFFFFFFF0u - mc::kUsedEnd, kSource},
        {"parameters end at 0xFFFFFFF0", 0xFFFFFFF0u - mc::kBlock60, kSource},
        {"source across the top", kDestination, 0xFFFFFFF0u - mc::kBlock120},
    };
    for (const Placement& p : placements) {
        std::vector<std::vector<uint8_t>> results;
        for (const bool native : {false, true}) {
            ScopedSwitch memcpy_form(FLAGS_native_memcpy_storage_(), native);
            ScopedSwitch c_runtime_form(FLAGS_native_c_runtime_storage_(), native);
            World w(p.destination, p.source, false);
            const std::vector<uint8_t> source = test_support::ReadBytes(w.image, p.source, mc::kSize);
            w.Copy(p.destination, p.source);
            results.push_back(test_support::ReadBytes(w.image, p.destination - kMargin, mc::kSize + 2 * kMargin));
            EXPECT_EQ(MapDifference(results.back(), ExpectedMap(p.destination, source)), "")
                << p.name << (native ? ", native" : ", translated");
        }
        EXPECT_EQ(results[0], results[1]) << p.name;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
