// Hostile zone files, the slot's side: from a small valid file, each header
// count, set word, parameter kind and curve key index set in turn to 0, 1,
// its table's size, 0x7FFFFFFF and 0xFFFFFFFF, files cut short, and keys out
// of order or with a negative or NaN time. Each file is either refused, with
// one error line and the slot loaded with no sets, or fixed up, and the
// fix-up writes nothing outside the file's buffer. And a file at the top of
// guest memory: one that ends at 2^32 is fixed up in place, one whose buffer
// passes it is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "race_cameras/trackside_object_world.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace trackside_object_test;
namespace ts = trackside_cameras::slot;

constexpr const char* kRefused = "refused";

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

struct Outcome {
    bool refused;
};

// Loads the bytes into slot 0 of a fresh object and checks the outcome.
Outcome LoadAndCheck(TracksideWorld& world, const std::vector<uint8_t>& bytes, const std::string& what) {
    world.Construct();  // a new object: every zone is reported again
    world.AddZoneFile(0, bytes);
    const size_t fixups_before = world.FixupCalls().size();
    const size_t writes_before = world.FixupWrites().size();
    test_support::LogFileCapture log;
    world.LoadZone(0, 0);
    const std::string text = log.Text();
    const uint32_t buffer = world.SlotWord(0, ts::kBuffer);
    EXPECT_EQ(world.SlotWord(0, ts::kState), ts::state::kLoaded) << what;
    const uint32_t first = world.SlotWord(0, ts::kFirstSet), last = world.SlotWord(0, ts::kLastSet);
    EXPECT_EQ(first, buffer + 16) << what;
    const auto writes = world.FixupWrites();
    for (size_t n = writes_before; n < writes.size(); ++n) {
        EXPECT_GE(writes[n], buffer) << what;
        EXPECT_LE(uint64_t{writes[n]} + 4, uint64_t{buffer} + bytes.size()) << what << ": a write outside the file";
        if (writes[n] < buffer || uint64_t{writes[n]} + 4 > uint64_t{buffer} + bytes.size()) break;
    }
    EXPECT_EQ(world.pages.OutsideWritten(), std::nullopt) << what;
    const bool refused = Occurrences(text, kRefused) != 0;
    if (refused) {
        EXPECT_EQ(Occurrences(text, kRefused), 1u) << what << ":\n" << text;
        EXPECT_NE(text.find("zone 0 "), std::string::npos) << what << ": the line names the zone";
        EXPECT_EQ(last, buffer - 4) << what << ": no sets";
        EXPECT_EQ(world.FixupCalls().size(), fixups_before) << what << ": nothing fixed up";
    } else {
        const uint32_t sets = zf::ReadWord(bytes, 0);
        EXPECT_EQ(last, buffer + 16 + 20 * (sets - 1)) << what;
        EXPECT_EQ(world.FixupCalls().size() - fixups_before, sets) << what;
    }
    return {refused};
}

struct Edit {
    std::string name;
    uint32_t offset;
    uint32_t table_size;  // the size of the table the word counts or indexes
    bool is_kind = false;
};

TEST(HostileZoneFiles, EachWordAtAnEdgeValueIsRefusedOrFixedUpInsideTheFile) {
    TracksideWorld world(ConstantSet::kScrambled, Delivery::kAtOnce);
    world.SetZones(1);
    const zf::ZoneFile file = SmallFile();
    const std::vector<uint8_t> valid = zf::Build(file);
    EXPECT_FALSE(LoadAndCheck(world, valid, "the valid file").refused);

    const uint32_t sets = static_cast<uint32_t>(file.sets.size());
    const uint32_t shots = static_cast<uint32_t>(file.shots.size());
    const uint32_t keys = static_cast<uint32_t>(file.keys.size());
    std::vector<Edit> edits;
    for (uint32_t k = 0; k < sets; ++k) {
        const uint32_t at = zf::SetAt(file, k);
        const std::string set = "set " + std::to_string(k) + " ";
        edits.push_back({set + "start", at + tc::set::kStart, 100});
        edits.push_back({set + "end", at + tc::set::kEnd, 100});
        edits.push_back({set + "shot count", at + tc::set::kShotCount, shots});
        edits.push_back({set + "word 12", at + 12, shots});
        edits.push_back({set + "first shot", at + tc::set::kFirstShot, shots});
    }
    for (uint32_t n = 0; n < shots; ++n) {
        for (const uint32_t param : zf::ParamOffsets()) {
            const uint32_t at = zf::ShotAt(file, n) + param;
            const std::string name = "shot " + std::to_string(n) + " +" + std::to_string(param);
            edits.push_back({name + " kind", at + tc::param::kKind, 3, true});
            if (zf::ReadWord(valid, at + tc::param::kKind) == tc::param::kind::kCurveIndex)
                edits.push_back({name + " key index", at + tc::param::kValue, keys});
        }
    }
    // The header's counts last: with no checks a huge set count walks on for ever.
    edits.push_back({"shot count", 4, shots});
    edits.push_back({"set count", 0, sets});
    size_t refused = 0, loaded = 0;
    for (const Edit& edit : edits) {
        for (const uint32_t value : {0u, 1u, edit.table_size, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
            std::vector<uint8_t> bytes = valid;
            zf::SetWord(bytes, edit.offset, value);
            ++(LoadAndCheck(world, bytes, edit.name + " = " + std::to_string(value)).refused ? refused : loaded);
            if (testing::Test::HasFatalFailure()) return;
        }
    }
    EXPECT_GT(refused, 0u);
    EXPECT_GT(loaded, 0u);
}

// Each with the outcome it must have: a curve must reach a last key inside
// the file, a parameter kind 1 is a pointer no file may hold, and the times
// are the evaluation's concern, not the fix-up's.
TEST(HostileZoneFiles, ChosenFilesHaveTheirOutcome) {
    TracksideWorld world(ConstantSet::kScrambled, Delivery::kAtOnce);
    world.SetZones(1);
    struct Case {
        std::string name;
        zf::ZoneFile file;
        bool refused;
    };
    std::vector<Case> cases;
    const auto with = [&](std::string name, bool refused, auto edit) {
        zf::ZoneFile file = SmallFile();
        edit(file);
        cases.push_back({std::move(name), std::move(file), refused});
    };
    with("keys out of order", false, [](zf::ZoneFile& f) { std::swap(f.keys[0].time, f.keys[2].time); });
    with("a negative end time", false, [](zf::ZoneFile& f) { f.keys[2].time = -4.0f; });
    with("NaN times", false, [](zf::ZoneFile& f) {
        for (auto& key : f.keys) key.time = std::numeric_limits<float>::quiet_NaN();
    });
    with("a curve whose only last key is its own first", true, [](zf::ZoneFile& f) {
        f.keys[2].interpolation = 1;
        f.keys[4].interpolation = 1;
        f.keys[3].interpolation = 3;
        f.shots[1].zoom = zf::Param::Curve(3);
    });
    with("no last key after a curve's start", true, [](zf::ZoneFile& f) { f.keys[4].interpolation = 2; });
    with("a curve starting on the last key", true, [](zf::ZoneFile& f) { f.shots[0].roll = zf::Param::Curve(4); });
    with("a parameter already a key pointer", true,
         [](zf::ZoneFile& f) { f.shots[2].eye.base[1] = zf::Param::Raw(1, 0x40000000u); });
    with("an unknown kind left alone", false, [](zf::ZoneFile& f) { f.shots[1].roll = zf::Param::Raw(7, 99); });
    with("a shot no set names, with a bad curve", false, [](zf::ZoneFile& f) {
        f.shots.push_back({});
        f.shots.back().roll = zf::Param::Curve(1000);
    });
    with("sets sharing a shot", false, [](zf::ZoneFile& f) { f.sets[1].first_shot = 0; });
    with("a set of no shots at the table's end", false, [](zf::ZoneFile& f) {
        f.sets[0].first_shot = 3;
        f.sets[0].shot_count = 0;
    });
    with("no keys", true, [](zf::ZoneFile& f) { f.keys.clear(); });
    with("no keys and no curves", false, [](zf::ZoneFile& f) {
        f.keys.clear();
        for (auto& shot : f.shots) shot = zf::Shot{};
    });
    for (const Case& c : cases) EXPECT_EQ(LoadAndCheck(world, zf::Build(c.file), c.name).refused, c.refused) << c.name;

    // Cut short: inside the header, inside the shots, inside the last key.
    const std::vector<uint8_t> valid = zf::Build(SmallFile());
    for (const size_t size : {size_t{4}, size_t{15}, size_t{16 + 40 + 100}, valid.size() - 1, valid.size() - 24}) {
        std::vector<uint8_t> bytes(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_TRUE(LoadAndCheck(world, bytes, "cut to " + std::to_string(size)).refused) << size;
    }
}

// The top of guest memory: pages answered at the top by a fake allocator.
TEST(HostileZoneFiles, AtTheTopOfGuestMemory) {
    const std::vector<uint8_t> bytes = zf::Build(SmallFile());
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    struct Case {
        const char* name;
        uint32_t buffer;
        bool refused;
    };
    for (const Case c : {Case{"ending at 2^32", static_cast<uint32_t>((uint64_t{1} << 32) - size), false},
                         Case{"passing 2^32", static_cast<uint32_t>((uint64_t{1} << 32) - size + 16), true}}) {
        TracksideWorld world(ConstantSet::kScrambled, Delivery::kAtOnce);
        world.SetZones(1);
        world.Construct();
        world.AddZoneFile(0, bytes);
        world.cams.fakes.BindBody(files::kVirtualAlloc, [&](PPCContext& ctx, uint8_t*) { ctx.r3 = c.buffer; });
        world.cams.fakes.BindBody(files::kVirtualFree, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        test_support::LogFileCapture log;
        world.LoadZone(0, 0);
        EXPECT_EQ(world.SlotWord(0, ts::kState), ts::state::kLoaded) << c.name;
        EXPECT_EQ(Occurrences(log.Text(), kRefused), c.refused ? 1u : 0u) << c.name << ":\n" << log.Text();
        const auto fixups = world.FixupCalls();
        if (c.refused) {
            EXPECT_TRUE(fixups.empty()) << c.name;
            EXPECT_NE(log.Text().find("top of guest memory"), std::string::npos);
            continue;
        }
        ASSERT_EQ(fixups.size(), 2u);
        const zf::ZoneFile file = SmallFile();
        EXPECT_EQ(fixups[1], (FixupCall{c.buffer + zf::SetAt(file, 1), c.buffer + zf::ShotTable(file),
                                        c.buffer + zf::KeyTable(file)}));
        for (const uint32_t at : world.FixupWrites()) {
            EXPECT_GE(at, c.buffer) << "a pointer of the fix-up wrapped past 2^32";
        }
        EXPECT_EQ(world.SlotWord(0, ts::kLastSet), c.buffer + zf::SetAt(file, 1));
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
