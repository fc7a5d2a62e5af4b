// Hostile zone files on the built completion, fix-ups and evaluation: from a
// small valid file, each header count, set word, parameter kind and curve key
// index set in turn to 0, 1, its table's size, 0x7FFFFFFF and 0xFFFFFFFF,
// files cut short, and keys out of order or with a negative or NaN time.
// Each file is either refused, with one error line naming the zone, its
// bytes as they came and the slot loaded with no sets, or fixed up, every
// shot the fix-up visits inside the file's shot table and no word of the
// page arena outside the buffer written. A file let through is then
// evaluated as the trackside mode evaluates it: each set's shots (its first
// one even with a count of 0, as the mode takes a stretch's first shot)
// through TracksideCamera::Update, and every curve of them through
// CameraCurve::Evaluate, at t inside and beyond [0, 1], bit for bit against
// the host model, which stops at the curve's end key. Two last keys lie past
// the file's end, where a search running past its curve would stop and
// take their values; the evaluation writes nothing but the view (fenced)
// and its stack. And a file at the top of guest memory: one that ends at
// 2^32 is fixed up in place and evaluated, one whose buffer passes it is
// refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "qel_pch.h"
#include "race_cameras/trackside_object_world.h"
#include "race_cameras/trackside_shots_model.h"
#include "race_cameras/trackside_shots_world.h"
#include "support/log_file_capture.h"
#include "support/route_load.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace trackside_object_test;
namespace ts = trackside_cameras::slot;
namespace model = race_cameras_test::trackside_model;
namespace shots_world = race_cameras_test::trackside;
namespace course = test_support::course;

constexpr const char* kRefused = "refused";

// The evaluation's records, away from the object, the zone records, the
// arena and the model's scratch.
constexpr uint32_t kRange = 0x4B000000u;  // the zone's route range
constexpr uint32_t kEnds = 0x4B001000u;   // Init's start and end words
constexpr uint32_t kFrame = 0x4B002000u;  // the car frame
constexpr uint32_t kView = 0x4B003000u;   // a TracksideView, fenced
constexpr uint32_t kFence = 0xA5A5A5A5u;
constexpr uint32_t kViewWords = trackside_cameras::view::kSize / 4;

// The keys laid after a file's end while it is evaluated: any search that
// runs past its curve stops on one of them (both are last keys) and takes
// its values. The first has the lowest time, so that a segment search
// moves onto it, the second +inf, so that it goes no further.
constexpr float kPastValue = -7777.0f;
constexpr uint32_t kPastKeys = 2;

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// The route of the shots' tests, a range over its three sections and a car
// frame turned about y.
void PrepareEvaluation(const TracksideWorld& world) {
    course::LoadRoute(world.cams.image, shots_world::BentRoute().Build(), course::Form::kTranslated);
    world.Write<uint32_t>(kEnds, shots_world::Position(0, 0));
    world.Write<uint32_t>(kEnds + 4, shots_world::Position(2, 0));
    world.cams.Call(&__imp__sub_820FE058, {kRange, kEnds});
    const float frame[20] = {10, 0.5f, 20, 1, 0.8f, 0, -0.6f, 0, 0, 1, 0, 0, 0.6f, 0, 0.8f, 0, 0, 0, 0, 1};
    for (uint32_t k = 0; k < 20; ++k) world.Write<uint32_t>(kFrame + 4 * k, Bits(frame[k]));
}

// Where a loaded file's tables lie, from its header (which the fix-up
// leaves as it is), in 64-bit sums.
struct Layout {
    uint64_t buffer, size, sets, shot_table, key_table, keys;
    Layout(uint32_t at, const std::vector<uint8_t>& bytes)
        : buffer(at), size(bytes.size()), sets(zf::ReadWord(bytes, 0)) {
        shot_table = buffer + 16 + 20 * sets;
        key_table = shot_table + uint64_t{tc::shot::kSize} * zf::ReadWord(bytes, 4);
        keys = key_table - buffer <= size ? (size - (key_table - buffer)) / tc::key::kSize : 0;
    }
    bool ShotInside(uint64_t shot) const {
        return shot >= shot_table && shot + tc::shot::kSize <= key_table && (shot - shot_table) % tc::shot::kSize == 0;
    }
    // The curve's end key (key 1 if it is a last key, else the first last
    // key from key 2 on) when the curve starts on a key and ends inside the
    // key table; none otherwise.
    std::optional<uint64_t> EndKey(const TracksideWorld& world, uint64_t first) const {
        if (first < key_table || (first - key_table) % tc::key::kSize != 0) return std::nullopt;
        const uint64_t end = key_table + keys * tc::key::kSize;
        const auto last = [&](uint64_t key) {
            return world.Read<uint32_t>(static_cast<uint32_t>(key + tc::key::kInterpolation)) ==
                   tc::key::interpolation::kLast;
        };
        uint64_t key = first + tc::key::kSize;
        if (key >= end) return std::nullopt;
        if (last(key)) return key;
        for (key += tc::key::kSize; key < end; key += tc::key::kSize)
            if (last(key)) return key;
        return std::nullopt;
    }
};

std::vector<uint32_t> Words(const TracksideWorld& world, uint64_t at, uint64_t bytes) {
    std::vector<uint32_t> words;
    for (uint64_t k = 0; k < bytes; k += 4) words.push_back(world.Read<uint32_t>(static_cast<uint32_t>(at + k)));
    return words;
}

// Evaluates a loaded file's shots as the mode does: each set's shots from
// its first shot word (at least one), each through Update at several t
// against the model, and every curve of them through Evaluate. Stops at a
// shot outside the shot table, and skips a shot with a curve that does not
// end inside the key table: both would be read from anywhere.
void EvaluateShots(const TracksideWorld& world, const Layout& file, const std::string& what) {
    const uint32_t slot_first = world.SlotWord(0, ts::kFirstSet);
    for (uint64_t s = 0; s < file.sets; ++s) {
        const uint32_t set = static_cast<uint32_t>(slot_first + tc::set::kSize * s);
        const uint32_t first = world.Read<uint32_t>(set + tc::set::kFirstShot);
        const uint32_t count = std::max(world.Read<uint32_t>(set + tc::set::kShotCount), 1u);
        for (uint64_t n = 0; n < count; ++n) {
            const uint64_t shot = first + uint64_t{tc::shot::kSize} * n;
            const std::string where = what + ", set " + std::to_string(s) + " shot " + std::to_string(n);
            if (!file.ShotInside(shot)) {
                ADD_FAILURE() << where << ": the shot at " << shot << " is outside the file's shot table";
                return;  // nor is the rest of the file worth reading
            }
            bool curves_inside = true;
            for (const uint32_t param : zf::ParamOffsets()) {
                const uint32_t at = static_cast<uint32_t>(shot) + param;
                if (world.Read<uint32_t>(at + tc::param::kKind) != tc::param::kind::kCurve) continue;
                const uint32_t key = world.Read<uint32_t>(at + tc::param::kValue);
                if (!file.EndKey(world, key)) {
                    ADD_FAILURE() << where << " +" << param << ": its curve at " << key
                                  << " does not end inside the key table";
                    curves_inside = false;
                    continue;
                }
                for (const float t : {0.0f, 0.5f, 1.0f, -1.0f, 2.0f}) {
                    const PPCContext ctx = world.cams.CallWithFloats(&sub_820AC060, {0, key}, {t});
                    EXPECT_EQ(Bits(static_cast<float>(ctx.f1)), Bits(model::Curve(world.cams.image, key, t)))
                        << where << " +" << param << " t " << t;
                }
            }
            if (!curves_inside) continue;
            for (const float t : {0.0f, 0.5f, 1.0f, 1.5f}) {
                for (uint32_t w = 0; w < kViewWords + 8; ++w) world.Write<uint32_t>(kView - 16 + 4 * w, kFence);
                world.cams.CallWithFloats(&sub_820AC248, {static_cast<uint32_t>(shot), kView, kRange, kFrame}, {t});
                const model::View want = model::Shot(world.cams.image, static_cast<uint32_t>(shot), kRange, kFrame, t);
                const std::string when = where + " t " + std::to_string(t);
                namespace view = trackside_cameras::view;
                for (uint32_t i = 0; i < 4; ++i) {
                    EXPECT_EQ(world.Read<uint32_t>(kView + view::kEye + 4 * i), Bits(want.eye[i])) << when;
                    EXPECT_EQ(world.Read<uint32_t>(kView + view::kTarget + 4 * i), Bits(want.target[i])) << when;
                }
                EXPECT_EQ(world.Read<uint32_t>(kView + view::kRoll), Bits(want.roll)) << when;
                EXPECT_EQ(world.Read<uint32_t>(kView + view::kZoom), Bits(want.zoom)) << when;
                for (uint32_t w = 0; w < kViewWords + 8; ++w) {
                    const uint32_t at = kView - 16 + 4 * w;
                    const bool field = (at >= kView + view::kEye && at < kView + view::kTarget + 16) ||
                                       at == kView + view::kRoll || at == kView + view::kZoom;
                    if (!field) {
                        EXPECT_EQ(world.Read<uint32_t>(at), kFence) << when << ": a write at view " << at;
                    }
                }
            }
        }
    }
}

// The file's shots evaluated with the keys past its end laid; the file, the
// keys past it and the view's fence unchanged by the evaluation.
void Evaluate(const TracksideWorld& world, const Layout& file, const std::string& what) {
    const std::vector<uint32_t> before = Words(world, file.buffer, file.size);
    const uint64_t end = file.buffer + file.size;
    const bool past_keys = end >= kArena && end + kPastKeys * tc::key::kSize <= uint64_t{kArena} + kArenaSize;
    if (past_keys) {
        for (uint32_t k = 0; k < kPastKeys; ++k) {
            const uint32_t key = static_cast<uint32_t>(end) + tc::key::kSize * k;
            world.Write<uint32_t>(key + tc::key::kTime, Bits(k == 0 ? -std::numeric_limits<float>::max()
                                                                    : std::numeric_limits<float>::infinity()));
            for (const uint32_t at : {tc::key::kArriving, tc::key::kLeaving, tc::key::kTangentIn, tc::key::kTangentOut})
                world.Write<uint32_t>(key + at, Bits(kPastValue));
            world.Write<uint32_t>(key + tc::key::kInterpolation, tc::key::interpolation::kLast);
        }
    }
    const std::vector<uint32_t> past =
        past_keys ? Words(world, end, kPastKeys * tc::key::kSize) : std::vector<uint32_t>{};

    EvaluateShots(world, file, what);
    EXPECT_EQ(Words(world, file.buffer, file.size), before) << what << ": the evaluation wrote into the file";
    if (past_keys) {
        EXPECT_EQ(Words(world, end, kPastKeys * tc::key::kSize), past) << what;
        for (uint32_t at = 0; at < kPastKeys * tc::key::kSize; at += 4)
            world.Write<uint32_t>(static_cast<uint32_t>(end) + at, files::PageArena::kCanary);
    }
}

struct Outcome {
    bool refused;
};

// Loads the bytes into slot 0 of a fresh object, checks the outcome and
// evaluates a file let through.
Outcome LoadAndCheck(TracksideWorld& world, const std::vector<uint8_t>& bytes, const std::string& what) {
    world.Construct();  // a new object: every zone is reported again
    world.AddZoneFile(0, bytes);
    const size_t fixups_before = world.FixupCalls().size();
    const size_t shots_before = world.FixedShots().size();
    test_support::LogFileCapture log;
    world.LoadZone(0, 0);
    const std::string text = log.Text();
    const uint32_t buffer = world.SlotWord(0, ts::kBuffer);
    EXPECT_EQ(world.SlotWord(0, ts::kState), ts::state::kLoaded) << what;
    const uint32_t first = world.SlotWord(0, ts::kFirstSet), last = world.SlotWord(0, ts::kLastSet);
    EXPECT_EQ(first, buffer + 16) << what;
    EXPECT_EQ(world.pages.OutsideWritten(), std::nullopt) << what << ": a write outside the file's buffer";
    const std::vector<FixupCall> fixups = world.FixupCalls();
    const std::vector<uint32_t> shots = world.FixedShots();
    const bool refused = Occurrences(text, kRefused) != 0;
    if (refused) {
        EXPECT_EQ(Occurrences(text, "\n"), 1u) << what << ": one line:\n" << text;
        EXPECT_EQ(Occurrences(text, "[error]"), 1u) << what << ":\n" << text;
        EXPECT_NE(text.find("zone 0 "), std::string::npos) << what << ": the line names the zone";
        EXPECT_EQ(last, buffer - 4) << what << ": no sets";
        EXPECT_EQ(fixups.size(), fixups_before) << what << ": nothing fixed up";
        EXPECT_EQ(shots.size(), shots_before) << what;
        std::vector<uint32_t> want;
        for (uint32_t at = 0; at + 4 <= bytes.size(); at += 4) want.push_back(zf::ReadWord(bytes, at));
        EXPECT_EQ(Words(world, buffer, want.size() * 4), want) << what << ": the refused file was changed";
        return {true};
    }
    EXPECT_EQ(Occurrences(text, "[error]"), 0u) << what << ":\n" << text;
    const Layout file(buffer, bytes);
    EXPECT_EQ(last, static_cast<uint32_t>(buffer + 16 + 20 * (file.sets - 1))) << what;
    EXPECT_EQ(fixups.size() - fixups_before, file.sets) << what;
    for (size_t k = fixups_before; k < fixups.size() && k - fixups_before < file.sets; ++k) {
        const uint32_t set = static_cast<uint32_t>(buffer + 16 + 20 * (k - fixups_before));
        EXPECT_EQ(fixups[k],
                  (FixupCall{set, static_cast<uint32_t>(file.shot_table), static_cast<uint32_t>(file.key_table)}))
            << what;
    }
    for (size_t k = shots_before; k < shots.size(); ++k)
        EXPECT_TRUE(file.ShotInside(shots[k]))
            << what << ": the fix-up visited a shot at " << shots[k] << " outside the file's shot table";
    Evaluate(world, file, what);
    EXPECT_EQ(world.pages.OutsideWritten(), std::nullopt) << what << ": the evaluation wrote outside the buffer";
    return {false};
}

struct Edit {
    std::string name;
    uint32_t offset;
    uint32_t table_size;  // the size of the table the word counts or indexes
};

TEST(HostileZoneFiles, EachWordAtAnEdgeValueIsRefusedOrFixedUpAndEvaluatedInsideTheFile) {
    TracksideWorld world(ConstantSet::kScrambled, Delivery::kAtOnce);
    world.SetZones(1);
    PrepareEvaluation(world);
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
            edits.push_back({name + " kind", at + tc::param::kKind, 3});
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
// the file, a parameter kind 1 is a pointer no file may hold, a set's first
// shot is evaluated whatever its count, and the times are the evaluation's
// concern, not the fix-up's (its searches stop at the curve's end key,
// which t beyond [0, 1] and such times would carry them past).
TEST(HostileZoneFiles, ChosenFilesHaveTheirOutcome) {
    TracksideWorld world(ConstantSet::kScrambled, Delivery::kAtOnce);
    world.SetZones(1);
    PrepareEvaluation(world);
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
    with("the last curve's end time negative", false, [](zf::ZoneFile& f) { f.keys[4].time = -2.0f; });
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
        f.shots.back().zoom = zf::Param::Raw(1, 0x40000000u);
    });
    with("sets sharing a shot", false, [](zf::ZoneFile& f) { f.sets[1].first_shot = 0; });
    with("a set of no shots inside the table", false, [](zf::ZoneFile& f) {
        f.sets[0].first_shot = 2;
        f.sets[0].shot_count = 0;
    });
    with("a set of no shots at the table's end", true, [](zf::ZoneFile& f) {
        f.sets[0].first_shot = 3;
        f.sets[0].shot_count = 0;
    });
    with("a set of no shots naming a shot with a key pointer", true, [](zf::ZoneFile& f) {
        f.shots.push_back({});
        f.shots.back().roll = zf::Param::Raw(1, 0x40000000u);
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
    const zf::ZoneFile file = SmallFile();
    const std::vector<uint8_t> bytes = zf::Build(file);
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
        PrepareEvaluation(world);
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
            EXPECT_TRUE(world.FixedShots().empty()) << c.name;
            EXPECT_NE(log.Text().find("top of guest memory"), std::string::npos);
            continue;
        }
        ASSERT_EQ(fixups.size(), 2u);
        EXPECT_EQ(fixups[1], (FixupCall{c.buffer + zf::SetAt(file, 1), c.buffer + zf::ShotTable(file),
                                        c.buffer + zf::KeyTable(file)}));
        const Layout layout(c.buffer, bytes);
        EXPECT_EQ(world.FixedShots().size(), 3u);
        for (const uint32_t shot : world.FixedShots())
            EXPECT_TRUE(layout.ShotInside(shot)) << "a shot pointer of the fix-up wrapped past 2^32: " << shot;
        EXPECT_EQ(world.Read<uint32_t>(c.buffer + zf::SetAt(file, 1) + tc::set::kFirstShot),
                  c.buffer + zf::ShotAt(file, 1));
        EXPECT_EQ(world.Read<uint32_t>(c.buffer + zf::ShotAt(file, 1) + tc::shot::kZoom + tc::param::kValue),
                  c.buffer + zf::KeyAt(file, 3));
        EXPECT_EQ(world.SlotWord(0, ts::kLastSet), c.buffer + zf::SetAt(file, 1));
        Evaluate(world, layout, c.name);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
