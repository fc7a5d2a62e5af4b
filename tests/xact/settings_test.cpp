// XACT's global settings object in both forms: the constructors, the readers
// of the settings file on a file the builder wrote (16-bit indices, 32-bit
// offsets wrapping, the name entry index before and after the entries), the
// class-table guard (each reader with its slot changed declines and gives the
// translated result), the DSP and RPC set-ups with and without work, and an
// object ending at 2^32.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/xact.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/scoped_switch.h"
#include "support/xact_settings_file.h"
#include "xact/flags.h"
#include "xact_fixture.h"

namespace xact_test {
namespace {
namespace QEL_TEST_UNIT {

namespace xs = ::xact::settings;
namespace xd = ::xact::file;
namespace xfn = ::xact::fn;
namespace file = ::test_support::xact_file;

constexpr uint32_t kSettings = test_support::kScratch + 0x2000u;
constexpr uint32_t kBuffer = test_support::kScratch + 0x3000u;
constexpr uint32_t kOtherBuffer = test_support::kScratch + 0x5000u;
constexpr uint32_t kEngine = 0x40123450u;
constexpr uint32_t kTopSettings = 0u - xs::kSize;
// A class table of another class, and a reader of its own at slot +44.
constexpr uint32_t kOtherTable = test_support::kScratch + 0x6000u;
constexpr uint32_t kOtherBufferReader = 0x825D8F00u;

file::Description SmallFile() {
    file::Description d;
    d.categories = {{"Global", 8, 1, 0xFFFF, 180, 1}, {"Music", 2, 5, 0, 200, 0}, {"Engines", 3, 2, 0, 90, 1}};
    d.variables = {{"Speed", 0.0f}, {"Rpm", 1500.0f}, {"Gear", 1.0f}};
    d.rpcs = {{2, 1}, {0, 3}};
    d.buckets = 7;
    return d;
}

class Settings : public XactTest {
protected:
    Settings() {
        WriteSettingsClassTable(image_);
        layout_ = file::Write(image_, kBuffer, SmallFile());
        ConstructSettings(image_, kSettings, kEngine, kBuffer);
    }
    test_support::DifferentialOutcome Both(PPCFunc* function, uint32_t r3, uint32_t r4 = 0) const {
        const PPCContext ctx = Context(r3, r4);
        return test_support::RunBothForms(image_, ctx, function, FLAGS_native_xact_storage_(), Frames(ctx));
    }

    file::Layout layout_{};
};

TEST_F(Settings, ConstructorsInBothForms) {
    for (const uint32_t at : {kSettings, kTopSettings}) {
        for (uint32_t k = 0; k < xs::kSize; k += 4) Put(at + k, 0x5E770000u + k);
        const auto outcome = Both(&sub_825C21B0, at, kEngine);
        ExpectSame(outcome, "XACTGlobalSettings::XACTGlobalSettings at " + std::to_string(at));
        EXPECT_EQ(outcome.native.r3, at);
    }
    // What the constructors leave, read off the translated run.
    for (uint32_t k = 0; k < xs::kSize; k += 4) Put(kSettings + k, 0x5E770000u + k);
    PPCContext ctx = Context(kSettings, kEngine);
    {
        test_support::ScopedSwitch on(FLAGS_native_xact_storage_(), true);
        sub_825C21B0(ctx, image_.base());
    }
    EXPECT_EQ(W(kSettings), xs::kClassTable);
    EXPECT_EQ(W(kSettings + xs::kEngine), kEngine);
    EXPECT_EQ(image_.Read<uint16_t>(kSettings + xs::kRpcObjects), 0u);
    EXPECT_EQ(W(kSettings + 96), 0x5E770000u + 96) << "a word no constructor writes";
    for (const uint32_t at : {xs::kDspPreset, xs::kInstanceCounts, xs::kArray108, xs::kArray112, xs::kWord116,
                              xs::kVolumes, xs::kVariableArray, xs::kRpcRuntime, xs::kBuffer, xs::kArgument5,
                              xs::kArgument3, xs::kArgument4}) {
        EXPECT_EQ(W(kSettings + at), 0u) << at;
    }
}

TEST_F(Settings, ReadersInBothForms) {
    struct Case {
        const char* what;
        PPCFunc* function;
        uint32_t r4;
        uint32_t expected;
    };
    const uint32_t entries = kBuffer + layout_.names;
    const std::vector<Case> cases = {
        {"GetBuffer", &sub_825C2200, 0, kBuffer},
        {"GetNameBuckets", &sub_825C2208, 0, kBuffer + layout_.buckets},
        {"GetNameEntry 0", &sub_825C2268, 0, entries},
        {"GetNameEntry 0x10004", &sub_825C2268, 0x10004u, entries + 24},
        {"GetPointer", &sub_825C22C8, 0x10u, kBuffer + 0x10u},
        {"GetPointer wrapping", &sub_825C22C8, 0xFFFFFFF0u, kBuffer - 0x10u},
        {"GetCategoryRecord 2", &sub_825C23C8, 2, kBuffer + layout_.categories + 20},
        {"GetCategoryRecord 0x10001", &sub_825C23C8, 0x10001u, kBuffer + layout_.categories + 10},
        {"GetVariableRecord 2", &sub_825C2428, 2, kBuffer + layout_.variables + 26},
        {"GetVariableRecord 0xFFFF", &sub_825C2428, 0xFFFFu, kBuffer + layout_.variables + 13u * 0xFFFFu},
        {"GetNameEntryIndex first", &sub_825C2548, entries, 0},
        {"GetNameEntryIndex second", &sub_825C2548, entries + 6, 1},
        {"GetNameEntryIndex inside the fifth", &sub_825C2548, entries + 29, 4},
        // 2 bytes before the entries: 0xFFFFFFFE / 6 = 0x2AAAAAAA, low half 0xAAAA.
        {"GetNameEntryIndex before the entries", &sub_825C2548, entries - 2, 0xAAAAu},
    };
    for (const Case& c : cases) {
        const auto outcome = Both(c.function, kSettings, c.r4);
        ExpectSame(outcome, c.what);
        EXPECT_EQ(outcome.native.r3, c.expected) << c.what;
        EXPECT_EQ(outcome.translated.r3, c.expected) << c.what;
    }
}

// A table of another class whose slot +44 reads another buffer: the natives
// that short-cut that slot decline, so both forms read the other buffer.
TEST_F(Settings, AChangedSlotTakesTheTranslatedPath) {
    test_support::FakeCallees fakes(image_);
    fakes.Bind(kOtherBufferReader, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kOtherBuffer; });
    file::Write(image_, kOtherBuffer, SmallFile());
    struct Case {
        const char* what;
        PPCFunc* function;
        uint32_t slot;     // the slot changed
        uint32_t r4;
        uint32_t expected;
    };
    const uint32_t entries = kOtherBuffer + layout_.names;
    const Case cases[] = {
        {"GetNameBuckets", &sub_825C2208, xs::kSlotBuffer, 0, kOtherBuffer + layout_.buckets},
        {"GetNameEntry", &sub_825C2268, xs::kSlotBuffer, 1, entries + 6},
        {"GetPointer", &sub_825C22C8, xs::kSlotBuffer, 4, kOtherBuffer + 4},
        {"GetCategoryRecord", &sub_825C23C8, xs::kSlotBuffer, 1, kOtherBuffer + layout_.categories + 10},
        {"GetVariableRecord", &sub_825C2428, xs::kSlotBuffer, 1, kOtherBuffer + layout_.variables + 13},
        {"GetNameEntryIndex, slot +44", &sub_825C2548, xs::kSlotBuffer, entries + 12, 2},
        {"GetNameEntryIndex, slot +48", &sub_825C2548, xs::kSlotNameBuckets, kBuffer + layout_.names + 12, 2},
    };
    for (const Case& c : cases) {
        for (uint32_t k = 0; k < 64; k += 4) Put(kOtherTable + k, W(xs::kClassTable + k));
        if (c.slot == xs::kSlotBuffer) {
            Put(kOtherTable + c.slot, kOtherBufferReader);
        } else {
            // The same reader at another address: a table the title changed.
            Put(kOtherTable + c.slot, kOtherBufferReader + 8);
            image_.PlaceInLookupTable(kOtherBufferReader + 8, &sub_825C2208);
        }
        Put(kSettings, kOtherTable);
        const auto outcome = Both(c.function, kSettings, c.r4);
        ExpectSame(outcome, c.what);
        EXPECT_EQ(outcome.native.r3, c.expected) << c.what;
        EXPECT_EQ(outcome.native.fp_control & 0x8040u, 0u) << c.what << ": the flush bits cleared before declining";
    }
    Put(kSettings, xs::kClassTable);
}

TEST_F(Settings, TheSetUpsInBothFormsWithAndWithoutWork) {
    // XACT's own set-ups past the tests are not translated: fakes stand there
    // and mark the object, so that both forms must reach them alike.
    test_support::FakeCallees fakes(image_);
    fakes.Bind(::xact::work::kDspPreset, [](PPCContext& ctx, uint8_t* base) {
        PPC_STORE_U32(static_cast<uint32_t>(ctx.r3) + xs::kDspPreset, 0x40DD5000u);
        ctx.r3 = 0xD5D5u;
    });
    fakes.Bind(::xact::work::kSettingsRpcs, [](PPCContext& ctx, uint8_t* base) {
        PPC_STORE_U32(static_cast<uint32_t>(ctx.r3) + xs::kRpcRuntime, 0x40CC8000u);
        ctx.r3 = 0x8C8Cu;
    });
    struct Case {
        const char* what;
        PPCFunc* function;
        uint16_t presets;      // the file's DSP preset count
        uint32_t preset;       // the object's +8
        uint16_t rpc_objects;  // the object's +100
        uint64_t r3;           // in both forms
    };
    const Case cases[] = {
        {"no presets, no object", &sub_825C27C0, 0, 0, 0, 0},
        {"presets with their object", &sub_825C27C0, 2, 0x40777000u, 0, 0},
        {"0xFFFF presets with their object", &sub_825C27C0, 0xFFFF, 1, 0, 0},
        {"presets without an object", &sub_825C27C0, 2, 0, 0, 0xD5D5u},
        {"an object without presets", &sub_825C27C0, 0, 0x40777000u, 0, 0xD5D5u},
        {"no RPC objects", &sub_825C2910, 0, 0, 0, 0},
        {"one RPC object", &sub_825C2910, 0, 0, 1, 0x8C8Cu},
        {"0x8000 RPC objects", &sub_825C2910, 0, 0, 0x8000, 0x8C8Cu},
    };
    for (const Case& c : cases) {
        image_.Write<uint16_t>(kBuffer + xd::kDspPresetCount, c.presets);
        Put(kSettings + xs::kDspPreset, c.preset);
        image_.Write<uint16_t>(kSettings + xs::kRpcObjects, c.rpc_objects);
        const uint64_t before = fakes.Calls().size();
        const auto outcome = Both(c.function, kSettings);
        ExpectSame(outcome, c.what);
        EXPECT_EQ(outcome.translated.r3, c.r3) << c.what;
        EXPECT_EQ(outcome.native.r3, c.r3) << c.what;
        EXPECT_EQ(fakes.Calls().size() - before, c.r3 == 0 ? 0u : 2u) << c.what;
    }
    // Another class's buffer reader at +44 hands out a file without presets:
    // the native declines, and the translated test, reading through it, finds
    // an object to let go.
    fakes.Bind(kOtherBufferReader, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kOtherBuffer; });
    for (uint32_t k = 0; k < 64; k += 4) Put(kOtherTable + k, W(xs::kClassTable + k));
    Put(kOtherTable + xs::kSlotBuffer, kOtherBufferReader);
    Put(kSettings, kOtherTable);
    image_.Write<uint16_t>(kBuffer + xd::kDspPresetCount, 3);
    image_.Write<uint16_t>(kOtherBuffer + xd::kDspPresetCount, 0);
    Put(kSettings + xs::kDspPreset, 0x40777000u);
    const auto moved = Both(&sub_825C27C0, kSettings);
    ExpectSame(moved, "another class's buffer reader");
    EXPECT_EQ(moved.native.r3, 0xD5D5u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace xact_test
