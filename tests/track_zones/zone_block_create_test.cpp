// TrackZones::Create in both forms on fresh heaps: the block, its zones'
// class records and list, the follower's vehicle in every zone and each
// zone's ranges from its set-up with the stack's bytes the set-ups leave;
// a class record naming another guest set-up (run through CallZone); the
// translated form whenever the native heap does not serve the thread; a
// block of 0 ending the title; and the hidden stage copy under debug_hide.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "debug/flags.h"
#include "memory/flags.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "support/fresh_heap.h"
#include "support/log_file_capture.h"
#include "support/once_log_child.h"
#include "support/route_files.h"
#include "support/route_load.h"
#include "support/scoped_switch.h"
#include "support/title_end_catcher.h"
#include "support/zone_classes.h"
#include "track_zones/flags.h"
#include "track_zones/zone_record.h"
#include "track_zones/zone_setups.h"
#include "track_zones/zones.h"
#include "vehicle_accessors/flags.h"
#include "zone_block_world.h"

namespace track_zones_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tz = track_zones;
using test_support::GuestImage;
using test_support::ScopedSwitch;
using test_support::ScopedText;

constexpr uint32_t kRaceDataWord = 0x826C5B2Cu;
constexpr uint32_t kPeerSocketWord = 0x826C7824u;
constexpr uint32_t kOperatorNew = 0x825A6880u;
constexpr uint32_t kStackPattern = 0xA5000000u;
constexpr uint32_t kPatterned = 0x4000;
constexpr uint32_t kTitleBlock = 0x48000000u;  // what a fake operator new hands out

uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

// The race the follower choice reads: local players, the set-up origin, the
// current stage (number 2 of the list) and its first word, the peer-socket
// word.
struct Race {
    uint32_t players = 1;
    uint32_t origin = 0;
    uint32_t stage_word = 0;
    uint32_t peer = 0;
};

class CreateWorld : public ZoneBlockWorld {
public:
    explicit CreateWorld(const Race& race) {
        uint32_t data = image().Read<uint32_t>(kRaceDataWord);
        if (data == 0) {
            data = 0x44000000u;
            image().Write<uint32_t>(kRaceDataWord, data);
        }
        image().Write<uint32_t>(data + 366100, race.players);
        image().Write<uint32_t>(data + 670448, race.origin);
        image().Write<uint32_t>(data + 366112 + 804, 2);
        for (uint32_t s = 0; s < 10; ++s) image().Write<uint32_t>(data + 366112 + 80 * s, 0x51A6E000u + s);
        image().Write<uint32_t>(data + 366112 + 80 * 2, race.stage_word);
        image().Write<uint32_t>(kPeerSocketWord, race.peer);
        // The set-ups reached through the lookup table, as in the title.
        for (const PPCFuncMapping* m = qel::kFunctionTable; m->host != nullptr; ++m) {
            if (tz::SetupRowOf(static_cast<uint32_t>(m->guest)) >= 0)
                image().PlaceInLookupTable(static_cast<uint32_t>(m->guest), m->host);
        }
        // Zone k's class record names set-up k, the title's update and query.
        test_support::WriteZoneClassRecords(image());
        // The stack the set-ups build their ranges in, patterned.
        for (uint32_t at = kCallR1 - kPatterned; at < kCallR1; at += 4) image().Write<uint32_t>(at, kStackPattern + at);
        image().Write<uint32_t>(tz::kBlockWord, 0);
    }
};

// The stack below r1 is the forms' own but for the set-up pair at sp - 144.
test_support::ScratchMask CreateMask() { return {{{kCallR1 - kPatterned, kPatterned - 144}, {kCallR1 - 136, 136}}}; }

void ExpectZonesLaidOut(const GuestImage& image, uint32_t block, uint32_t vehicle) {
    const uint32_t list = block + tz::zone_block::kZones;
    ASSERT_EQ(image.Read<uint16_t>(list + 520), tz::kZoneCount);
    int16_t slot = static_cast<int16_t>(image.Read<uint16_t>(list + 516));
    for (uint32_t k = 0; k < tz::kZoneCount; ++k) {
        const uint32_t zone = block + tz::zone_block::kFirstZone + tz::zone::kSize * k;
        const uint16_t item = image.Read<uint16_t>(list + 4u * slot + 2);
        EXPECT_EQ(image.Read<uint32_t>(list + 524 + 4u * item), zone) << "entry " << k;
        EXPECT_EQ(image.Read<uint32_t>(zone + tz::zone::kKind), tz::kClassRecords + 12 * k);
        EXPECT_EQ(image.Read<uint32_t>(zone + tz::zone::kIndex), k);
        EXPECT_EQ(image.Read<uint32_t>(zone + tz::zone::kVehicle), vehicle);
        EXPECT_EQ(image.Read<uint16_t>(zone + 76), tz::SetupTable[k].range_count) << "zone " << k;
        slot = static_cast<int16_t>(image.Read<uint16_t>(list + 4u * slot));
    }
}

struct FollowerCase {
    const char* name;
    Race race;
    uint32_t slot;
};

const FollowerCase kFollowerCases[] = {
    {"TwoPlayersOriginSixFollowSlotOne", {2, 6, 0, 0}, 1},
    {"OnePlayer", {1, 6, 0, 0}, 0},
    {"ThreePlayers", {3, 6, 0, 0}, 0},
    {"AnotherOrigin", {2, 5, 0, 0}, 0},
    {"ACurrentStageOfFirstWordOne", {2, 6, 1, 0}, 0},
    {"APeerSocket", {2, 6, 0, 7}, 0},
};

class ZoneBlockCreateTest : public ::testing::TestWithParam<FollowerCase> {};

// Each race twice: with the stage copy's override copying natively, and with
// native_vehicle_accessors off, where the translated Create's copy runs the
// title's Stages::Copy, whose back chain (below Create's frame) the set-ups'
// scratch ranges carry into every zone slot.
TEST_P(ZoneBlockCreateTest, BothFormsBuildTheSameBlockFollowingTheChosenCar) {
    const FollowerCase& c = GetParam();
    for (bool accessors : {true, false}) {
        SCOPED_TRACE(accessors ? "native_vehicle_accessors on" : "native_vehicle_accessors off");
        ScopedSwitch copy(FLAGS_native_vehicle_accessors_storage_(), accessors);
        CreateWorld world(c.race);
        test_support::FreshHeap heap(world.image());
        const PPCContext ctx = ZoneBlockWorld::Call(0);
        const auto outcome = test_support::RunBothFormsOnFreshHeaps(heap, world.image(), ctx, &sub_8228E788,
                                                                    FLAGS_native_track_zones_storage_(), CreateMask());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(outcome.native.lr, ctx.lr);
        EXPECT_EQ(outcome.translated.lr, ctx.lr);
        EXPECT_EQ(outcome.native.r1, ctx.r1);

        const GuestImage run = world.image().Clone();
        heap.Over(run);
        RunZoneForm(run, ctx, &sub_8228E788, true);
        const uint32_t block = run.Read<uint32_t>(tz::kBlockWord);
        EXPECT_NE(block, 0u);
        ExpectZonesLaidOut(run, block, world.Vehicle(c.slot));
        EXPECT_EQ(run.Read<uint32_t>(kCallR1 - 144), tz::kZoneCount - 1);
        EXPECT_EQ(run.Read<uint32_t>(kCallR1 - 140), world.Vehicle(c.slot));
    }
}

INSTANTIATE_TEST_SUITE_P(Races, ZoneBlockCreateTest, ::testing::ValuesIn(kFollowerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A class record naming a set-up SetupTable does not hold: it runs as guest
// code with the zone, the pair at sp - 144 and Create's frame; r1 and the
// link register are the caller's afterwards, r3 what the last set-up left.
TEST(ZoneBlockCreateCallZoneTest, AnotherSetupRunsAsGuestCode) {
    CreateWorld world({2, 6, 0, 0});
    world.image().Write<uint32_t>(tz::kClassRecords + 12 * 69, kFakeSetup);
    world.image().Write<uint32_t>(tz::kClassRecords + 12 * 3, kFakeSetup);
    world.fakes().Bind(kFakeSetup, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t zone = Low(ctx.r3);
        guest::store_be<uint32_t>(base, zone + tz::zone::kIndex, guest::load_be<uint32_t>(base, Low(ctx.r4)));
        guest::store_be<uint32_t>(base, zone + tz::zone::kVehicle, guest::load_be<uint32_t>(base, Low(ctx.r4) + 4));
        ctx.r3 = 0xFACE0000u + guest::load_be<uint32_t>(base, Low(ctx.r4));
        ctx.lr = 0x82999990u;
    });
    test_support::FreshHeap heap(world.image());
    const PPCContext ctx = ZoneBlockWorld::Call(0);
    const auto outcome = test_support::RunBothFormsOnFreshHeaps(heap, world.image(), ctx, &sub_8228E788,
                                                                FLAGS_native_track_zones_storage_(), CreateMask());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    for (const PPCContext* out : {&outcome.translated, &outcome.native}) {
        EXPECT_EQ(out->r3, 0xFACE0000u + 69);
        EXPECT_EQ(out->r1, ctx.r1);
        EXPECT_EQ(out->lr, ctx.lr);
    }
    const auto calls = world.fakes().CallsTo(kFakeSetup);
    ASSERT_EQ(calls.size(), 4u);  // zones 3 and 69, in each form
    for (const auto& call : calls) {
        EXPECT_EQ(Low(call.at_entry.r4), kCallR1 - 144);
        EXPECT_EQ(Low(call.at_entry.r1), kCallR1 - 240);
        EXPECT_EQ(Low(call.at_entry.lr), 0x8228F078u);
    }
}

// Without the native heap for the thread (either switch off) the translated
// Create runs, through the title's operator new (a fake here).
TEST(ZoneBlockCreateHeapTest, HeapsOffRunTheTranslatedCreate) {
    for (int off : {0, 1}) {
        SCOPED_TRACE(off == 0 ? "native_heap off" : "native_c_runtime_heap off");
        CreateWorld world({});
        world.fakes().BindBody(kOperatorNew, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kTitleBlock; });
        ScopedSwitch heap(FLAGS_native_heap_storage_(), off != 0);
        ScopedSwitch crt(FLAGS_native_c_runtime_heap_storage_(), off == 0);
        ScopedSwitch zones(FLAGS_native_track_zones_storage_(), true);
        PPCContext ctx = ZoneBlockWorld::Call(0);
        sub_8228E788(ctx, world.image().base());
        const auto calls = world.fakes().CallsTo(kOperatorNew);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(Low(calls[0].at_entry.r3), tz::zone_block::kSize);
        EXPECT_EQ(world.image().Read<uint32_t>(tz::kBlockWord), kTitleBlock);
        ExpectZonesLaidOut(world.image(), kTitleBlock, world.Vehicle(0));
    }
}

// Before the title has made its process heap the standard library's heap
// hands out nothing: the native Create declines and the translated one runs,
// the title's operator new (a fake here) giving the block.
TEST(ZoneBlockCreateHeapTest, NoProcessHeapYetRunsTheTranslatedCreate) {
    CreateWorld world({});
    world.fakes().BindBody(kOperatorNew, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kTitleBlock; });
    test_support::FreshHeap heap(world.image());
    world.image().Write<uint32_t>(memory::kProcessHeapHandle, 0);
    ScopedSwitch zones(FLAGS_native_track_zones_storage_(), true);
    PPCContext ctx = ZoneBlockWorld::Call(0);
    sub_8228E788(ctx, world.image().base());
    const auto calls = world.fakes().CallsTo(kOperatorNew);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Low(calls[0].at_entry.r3), tz::zone_block::kSize);
    EXPECT_EQ(world.image().Read<uint32_t>(tz::kBlockWord), kTitleBlock);
    ExpectZonesLaidOut(world.image(), kTitleBlock, world.Vehicle(0));
    EXPECT_EQ(ctx.r1, ZoneBlockWorld::Call(0).r1);
}

// The native Create's first line is its own, then the constructor's as it
// builds the block; a set-up run as guest code through CallZone adds none.
TEST(ZoneBlockCreateOnceLines, CreateThenTheConstructorAndNothingFromCallZone) {
    const std::string text = test_support::LogOfAChild("QEL_ZONE_BLOCK_CREATE_LOG", "zone-block-create", [] {
        CreateWorld world({});
        world.image().Write<uint32_t>(tz::kClassRecords + 12 * 5, kFakeSetup);
        world.fakes().Bind(kFakeSetup);
        test_support::FreshHeap heap(world.image());
        ScopedSwitch zones(FLAGS_native_track_zones_storage_(), true);
        base::WriteLogLine(base::LogLevel::kInfo, "test", "create starts");
        for (int i = 0; i < 2; ++i) {
            world.image().Write<uint32_t>(tz::kBlockWord, 0);
            PPCContext ctx = ZoneBlockWorld::Call(0);
            sub_8228E788(ctx, world.image().base());
        }
    });
    const size_t start = text.find("create starts");
    ASSERT_NE(start, std::string::npos) << text;
    const std::string during = text.substr(start);
    const auto labels = test_support::NativeLabelCounts(during);
    for (const char* label : {"sub_8228E788 TrackZones::Create", "sub_8228B608 TrackZones::TrackZones"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label << "\n" << text;
        EXPECT_EQ(found->second, 1) << label;
    }
    const size_t first_native = during.find("native running (game): ");
    EXPECT_EQ(during.find("sub_8228E788 TrackZones::Create"), first_native + 23) << during;
    EXPECT_LT(during.find("sub_8228E788 TrackZones::Create"), during.find("sub_8228B608 TrackZones::TrackZones"));
    EXPECT_EQ(during.find("CallZone"), std::string::npos) << during;
    EXPECT_EQ(during.find("82480030"), std::string::npos) << during;
}

// qel-fix: a block of 0 ends the title with a clear line instead of
// building the zones from guest 0.
TEST(ZoneBlockCreateHeapTest, NoBlockEndsTheTitle) {
    CreateWorld world({});
    world.fakes().BindBody(kOperatorNew, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    ScopedSwitch heap(FLAGS_native_heap_storage_(), false);
    test_support::TitleEndCatcher catcher;
    test_support::LogFileCapture log;
    PPCContext ctx = ZoneBlockWorld::Call(0);
    EXPECT_THROW(sub_8228E788(ctx, world.image().base()), test_support::TitleEnded);
    EXPECT_NE(log.Text().find("TrackZones::Create: no memory for the zone block (1199156 bytes)"), std::string::npos)
        << log.Text();
    EXPECT_EQ(world.image().Read<uint32_t>(tz::kBlockWord), 0u);
    EXPECT_EQ(world.image().Read<uint32_t>(16), 0u);
}

// With the stage copy hidden the translated Create reads the first word of
// its stack copy as the guest stack held it: the pattern there (not 1)
// picks slot 1 although the current stage's first word is 1.
TEST(ZoneBlockCreateHeapTest, HiddenStageCopyReadsTheStacksWord) {
    for (uint32_t left : {1u, 0x0BADu}) {
        CreateWorld world({2, 6, 1, 0});
        world.image().Write<uint32_t>(kCallR1 - 128, left);
        test_support::FreshHeap heap(world.image());
        PPCContext ctx = ZoneBlockWorld::Call(0);
        {
            ScopedText hide(FLAGS_debug_hide_storage_(), "820FFD88");
            ScopedSwitch zones(FLAGS_native_track_zones_storage_(), false);
            __imp__sub_8228E788(ctx, world.image().base());
        }
        const uint32_t block = world.image().Read<uint32_t>(tz::kBlockWord);
        ExpectZonesLaidOut(world.image(), block, world.Vehicle(left == 1 ? 0 : 1));
    }
}

// A race's ticks: the car steps along the route and the HUD updates the
// block and asks every zone, once all translated and once with the switch
// flipped before every call; the blocks, the answers and the states agree.
TEST(ZoneBlockTicksTest, TheSwitchMayFlipBetweenAnyTwoCalls) {
    CreateWorld world({});
    // A route shaped like the course the set-ups name: 292 sections of 4
    // slices one after the other, section 30 of 684.
    test_support::course::RouteBuilder route;
    for (int s = 0; s < 292; ++s) {
        auto& section = route.Add();
        section.slices.resize(s == 30 ? 684 : 4);
        section.slice_count = static_cast<int16_t>(section.slices.size());
        if (s + 1 < 292) section.links[0].section = static_cast<int16_t>(s + 1);
    }
    test_support::course::LoadRoute(world.image(), route.Build(), test_support::course::Form::kNative);
    test_support::FreshHeap heap(world.image());
    {
        ScopedSwitch zones(FLAGS_native_track_zones_storage_(), false);
        PPCContext ctx = ZoneBlockWorld::Call(0);
        sub_8228E788(ctx, world.image().base());
    }
    const uint32_t block = world.image().Read<uint32_t>(tz::kBlockWord);
    ASSERT_NE(block, 0u);
    const GuestImage all_translated = world.image().Clone();
    const GuestImage flipped = world.image().Clone();
    std::vector<uint64_t> answers[2];
    int call = 0;
    for (const GuestImage* image : {&all_translated, &flipped}) {
        const bool flips = image == &flipped;
        for (int tick = 0; tick < 120; ++tick) {
            image->Write<uint16_t>(world.Vehicle(0) + 5232 + 4, static_cast<uint16_t>((tick * 37) % 292));
            image->Write<uint16_t>(world.Vehicle(0) + 5232 + 6, static_cast<uint16_t>(tick % 4));
            ScopedSwitch update(FLAGS_native_track_zones_storage_(), flips && (++call % 2 == 0));
            PPCContext ctx = ZoneBlockWorld::Call(block);
            sub_8228BD30(ctx, image->base());
            answers[flips].push_back(ctx.r3);
            for (uint32_t k = 0; k < tz::kZoneCount; k += 3) {
                ScopedSwitch ask(FLAGS_native_track_zones_storage_(), flips && (++call % 3 != 0));
                PPCContext q = ZoneBlockWorld::Call(block, k);
                sub_8228BDD0(q, image->base());
                answers[flips].push_back(q.r3);
            }
        }
    }
    EXPECT_EQ(answers[0], answers[1]);
    size_t inside = 0;
    for (uint64_t a : answers[0]) inside += a == 1 ? 1 : 0;
    EXPECT_GT(inside, 20u) << "the car passes through zones";
    EXPECT_EQ(std::memcmp(all_translated.base() + block, flipped.base() + block, tz::zone_block::kSize), 0);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_zones_test
