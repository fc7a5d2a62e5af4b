// The wheel's ground query and the world's ground callback, native against
// translated on the scrambled constants, entered with the flush bits set:
// every word written (Ground's probe copy and the ground height's kept
// words; the rest of the callee frames masked), r3 and the flush bits. Then
// what the answers mean on the plausible constants, and the course files'
// state test of the callback.
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "course_files_clock.h"
#include "course_states.h"
#include "ground_fixture.h"
#include "support/log_file_capture.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"
#include "track_collision/course_files_ready.h"
#include "track_collision/flags.h"
#include "track_collision/ground_query.h"

namespace track_collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace gh = track_collision::ground_hit;
namespace tpos = track_collision::track_position;

constexpr uint32_t kFlushOnEntry = 0x9FC0u;  // flush-to-zero and denormals-are-zero set, exceptions masked
constexpr uint32_t kHit = test_support::kScratch + 0x2000u;
constexpr uint32_t kProbe = test_support::kScratch + 0x2100u;
constexpr uint32_t kPosition = test_support::kScratch + 0x2200u;
constexpr uint32_t kPositionSize = 84;
constexpr uint32_t kQueryEntryR1 = test_support::kStackTop - 0x100u;
constexpr uint32_t kRouteStateWord = 0x826C5B18u;
constexpr uint32_t kMeshStateWord = 0x826C5B24u;
constexpr uint32_t kMeshFileWord = 0x826C5B20u;

// One slice over [0, 4] x [0, 4]: a flat quad at y = 1 of the given kind.
tc::MeshBuilder FlatQuad(uint8_t kind) {
    return OneSlice({{0, 1, 0}, {4, 1, 0}, {4, 1, 4}, {0, 1, 4}}, {{.vertex = {0, 1, 2, 3}, .kind = kind}});
}

struct Query {
    std::string name;
    uint8_t polygon_kind = 0;
    uint32_t x, y, z;                 // the probe's bits
    bool has_position = true;
    uint32_t px, py, pz;              // the position's point
    uint16_t stored_kind = 0;         // the position's ground kind
    int16_t section = 0, slice = 0;   // the position's cell
};

void PrintTo(const Query& query, std::ostream* os) { *os << query.name; }

uint32_t B(float f) { return Bits(f); }

std::vector<Query> Queries() {
    std::vector<Query> queries;
    // The ground height's kinds 0 to 8, and a polygon of kind 20 (class 4).
    for (const uint8_t kind : {0, 1, 2, 3, 4, 5, 6, 7, 8, 20})
        queries.push_back({.name = "PolygonKind" + std::to_string(kind), .polygon_kind = kind, .x = B(1.0f),
                           .y = B(1.5f), .z = B(1.25f), .px = B(2.0f), .py = B(0.0f), .pz = B(2.0f)});
    // The probe exactly at the position's x and z: its stored point and kind.
    for (const uint16_t stored : {0, 3, 4, 5, 20, 21, 0x7FFF, 0xFFFF, 0x8004})
        queries.push_back({.name = "AtThePositionStoredKind" + std::to_string(stored), .x = B(2.0f), .y = B(1.5f),
                           .z = B(3.0f), .px = B(2.0f), .py = B(0.75f), .pz = B(3.0f), .stored_kind = stored});
    queries.push_back({.name = "MinusZeroEqualsZero", .x = 0x80000000u, .y = B(1.5f), .z = B(3.0f), .px = 0,
                       .py = B(0.75f), .pz = B(3.0f), .stored_kind = 6});
    queries.push_back({.name = "SameXOtherZ", .x = B(2.0f), .y = B(1.5f), .z = B(3.0f), .px = B(2.0f),
                       .py = B(0.75f), .pz = B(3.5f), .stored_kind = 6});
    queries.push_back({.name = "NaNXNeverEqual", .x = 0x7FC00001u, .y = B(1.5f), .z = B(3.0f), .px = 0x7FC00001u,
                       .py = B(0.75f), .pz = B(3.0f), .stored_kind = 6});
    queries.push_back({.name = "NoPosition", .x = B(1.0f), .y = 0x00000005u, .z = B(1.0f), .has_position = false});
    queries.push_back({.name = "OffTheMesh", .x = B(9.0f), .y = B(1.5f), .z = B(9.0f), .px = B(2.0f), .py = 0,
                       .pz = B(2.0f), .stored_kind = 3});
    queries.push_back({.name = "AboveTheWindow", .x = B(1.0f), .y = B(40.0f), .z = B(1.0f), .px = B(2.0f),
                       .py = 0, .pz = B(2.0f), .stored_kind = 3});
    queries.push_back({.name = "CellOfNoSection", .x = B(1.0f), .y = B(1.5f), .z = B(1.0f), .px = B(2.0f),
                       .py = 0, .pz = B(2.0f), .stored_kind = 3, .section = -1});
    queries.push_back({.name = "DenormalProbeHeight", .x = B(1.0f), .y = 0x80000003u, .z = B(1.0f),
                       .px = B(2.0f), .py = 0, .pz = B(2.0f)});
    return queries;
}

// Every callee frame below the entry r1 masked, but for Ground's probe copy
// at `ground` + 80..+95 and the ground height's section, polygon and normal
// in the frame below it.
test_support::ScratchMask QueryFrames(uint32_t ground) {
    const uint32_t height = ground - track_collision::kGroundHeightFrame;
    StackKeeping keep;
    keep.Keep(height + track_collision::kGroundSection, 8);
    keep.Keep(height + track_collision::kGroundNormal, 16);
    keep.Keep(ground + track_collision::kGroundProbe, 16);
    return keep.Below(kQueryEntryR1);
}
constexpr uint32_t kGroundAlone = kQueryEntryR1 - track_collision::kGroundFrame;
constexpr uint32_t kGroundBelowCallback =
    kQueryEntryR1 - track_collision::kGroundCallbackFrame - track_collision::kGroundFrame;

// The translated runs keep the caller's f1: the ground height leaves a
// height there that is no result of the query.
void TranslatedGround(PPCContext& c, uint8_t* base) {
    const double f1 = c.f1;
    __imp__sub_820FE8F8(c, base);
    c.f1 = f1;
}
void NativeGround(PPCContext& c, uint8_t* base) {
    guest::ClearFlushMode(c);
    c.r3 = track_collision::TrackCollisionGround(base, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4),
                                                 static_cast<uint32_t>(c.r5),
                                                 static_cast<uint32_t>(c.r1) - track_collision::kGroundFrame);
}
void TranslatedCallback(PPCContext& c, uint8_t* base) {
    const double f1 = c.f1;
    test_support::ScopedSwitch form(FLAGS_native_collision_world_storage_(), false);
    sub_820FEAB0(c, base);
    c.f1 = f1;
}
void NativeCallback(PPCContext& c, uint8_t* base) {
    test_support::ScopedSwitch form(FLAGS_native_collision_world_storage_(), true);
    sub_820FEAB0(c, base);
}
// The callback's body without the state test: Ground, then the kind masked.
void UnguardedCallback(PPCContext& c, uint8_t* base) {
    guest::ClearFlushMode(c);
    const uint32_t hit = static_cast<uint32_t>(c.r3);
    track_collision::TrackCollisionGround(base, hit, static_cast<uint32_t>(c.r4), static_cast<uint32_t>(c.r5),
                                          static_cast<uint32_t>(c.r1) - track_collision::kGroundCallbackFrame -
                                              track_collision::kGroundFrame);
    guest::store_be<uint32_t>(base, hit + gh::kKind, guest::load_be<uint32_t>(base, hit + gh::kKind) & 0x80FFFFFFu);
    c.r3 = 1;
}

class GroundQuery : public GroundWorld {
protected:
    void Course(phys::ConstantSet set, uint8_t polygon_kind, uint32_t mesh_state = 2, uint32_t route_state = 2) {
        Constants(set);
        Load(FlatQuad(polygon_kind));
        image_.Write<uint32_t>(kMeshStateWord, mesh_state);
        image_.Write<uint32_t>(kRouteStateWord, route_state);
    }
    void Put(const Query& q) {
        image_.Write<uint32_t>(kProbe + 0, q.x);
        image_.Write<uint32_t>(kProbe + 4, q.y);
        image_.Write<uint32_t>(kProbe + 8, q.z);
        image_.Write<uint32_t>(kProbe + 12, 0x3E800000u);
        for (uint32_t k = 0; k < kPositionSize; k += 4) image_.Write<uint32_t>(kPosition + k, 0xD0D0D000u + k);
        image_.Write<int16_t>(kPosition + 0, q.section);
        image_.Write<int16_t>(kPosition + 2, q.slice);
        image_.Write<uint32_t>(kPosition + tpos::kPoint + 0, q.px);
        image_.Write<uint32_t>(kPosition + tpos::kPoint + 4, q.py);
        image_.Write<uint32_t>(kPosition + tpos::kPoint + 8, q.pz);
        image_.Write<uint16_t>(kPosition + tpos::kGroundKind, q.stored_kind);
        image_.Write<float>(kPosition + tpos::kNormal + 0, 0.0f);  // as the last ground query left it
        image_.Write<float>(kPosition + tpos::kNormal + 4, 1.0f);
        image_.Write<float>(kPosition + tpos::kNormal + 8, 0.0f);
        for (uint32_t k = 0; k < 56; k += 4) image_.Write<uint32_t>(kHit + k, 0xB0B0B000u + k);
        image_.Write<float>(kHit + 28, 0.5f);  // the w lanes the caller sets
        image_.Write<float>(kHit + 44, 0.5f);
    }
    PPCContext Entry(const Query& q) const {
        PPCContext ctx = test_support::MakeContext(kQueryEntryR1);
        ctx.fp_control = kFlushOnEntry;
        ctx.r3 = kHit | 0x5A5A000000000000ull;  // the upper halves are not read
        ctx.r4 = kProbe;
        ctx.r5 = q.has_position ? kPosition : 0;
        ctx.r6 = 0x77;                          // not read
        return ctx;
    }
    void ExpectSame(const PPCContext& ctx, const std::function<void(PPCContext&, uint8_t*)>& a,
                    const std::function<void(PPCContext&, uint8_t*)>& b, uint32_t ground_frame) {
        const auto outcome = test_support::RunTwoForms(image_, ctx, a, b, QueryFrames(ground_frame));
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(outcome.translated.r3, 1u);
        EXPECT_EQ(outcome.native.r3, 1u);
    }
};

class GroundQueryForms : public GroundQuery, public ::testing::WithParamInterface<Query> {};

TEST_P(GroundQueryForms, GroundNativeMatchesTranslated) {
    Course(phys::ConstantSet::kScrambled, GetParam().polygon_kind);
    Put(GetParam());
    ExpectSame(Entry(GetParam()), &TranslatedGround, &NativeGround, kGroundAlone);
}

TEST_P(GroundQueryForms, CallbackNativeMatchesTranslated) {
    Course(phys::ConstantSet::kScrambled, GetParam().polygon_kind);
    Put(GetParam());
    ExpectSame(Entry(GetParam()), &TranslatedCallback, &NativeCallback, kGroundBelowCallback);
}

// With both files ready the state test changes no word the body writes, in
// either form, and logs nothing.
TEST_P(GroundQueryForms, ReadyCourseCallbackEqualsItsBody) {
    test_support::LogFileCapture log;
    Course(phys::ConstantSet::kScrambled, GetParam().polygon_kind);
    Put(GetParam());
    ExpectSame(Entry(GetParam()), &TranslatedCallback, &UnguardedCallback, kGroundBelowCallback);
    ExpectSame(Entry(GetParam()), &NativeCallback, &UnguardedCallback, kGroundBelowCallback);
    EXPECT_EQ(log.Text().find("not both loaded"), std::string::npos) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Probes, GroundQueryForms, ::testing::ValuesIn(Queries()),
                         [](const ::testing::TestParamInfo<Query>& info) { return info.param.name; });

// What the answers hold, on the plausible constants (lift 0.5 before the
// query, 0.0625 on every height and on kinds 4 and 20, a lone kind 4 lowered
// by 0.25, zero 0).
struct Meaning {
    const char* name;
    uint8_t polygon_kind;
    float probe_y;
    bool at_position;      // the probe at the position's x and z (stored y 0.75)
    uint16_t stored_kind;
    float ground_y;        // the position's y afterwards
    float clearance;
    uint32_t kind;         // Ground's kind; the callback's is it & 0x80FFFFFF
};

constexpr float kLift = 0.5f, kRaise = 0.0625f;
constexpr float kFlat = 1.0f + kRaise, kLoneFour = 1.0f + kRaise - 0.25f;
constexpr Meaning kMeanings[] = {
    {"PlainGround", 0, 1.5f, false, 0, kFlat, 1.5f - kFlat, 0},
    {"KindThree", 3, 1.5f, false, 0, kFlat, 1.5f - kFlat, 3},
    {"KindFourRaised", 4, 1.5f, false, 0, kLoneFour, 1.5f - (kLoneFour + kRaise), 4},
    {"KindTwentyRaised", 20, 1.5f, false, 0, kLoneFour, 1.5f - (kLoneFour + kRaise), 4},
    {"KindFiveNotRaised", 5, 1.5f, false, 0, kFlat, 1.5f - kFlat, 5},
    {"StoredY", 0, 1.5f, true, 3, 0.75f, 1.5f - 0.75f, 3},
    {"StoredTwentyRaised", 0, 1.5f, true, 20, 0.75f, 1.5f - (0.75f + kRaise), 20},
    {"StoredTwentyOneNotRaised", 0, 1.5f, true, 21, 0.75f, 1.5f - 0.75f, 21},
    {"StoredMinusOneIsNoGround", 0, 1.5f, true, 0xFFFF, 1.5f, 0.0f, gh::kNoGroundKind},
    {"AboveTheWindowIsNoGround", 0, 40.0f, false, 0, 40.0f, 0.0f, gh::kNoGroundKind},
};

class GroundQueryMeaning : public GroundQuery, public ::testing::WithParamInterface<Meaning> {};

TEST_P(GroundQueryMeaning, AnswerAndPosition) {
    const Meaning& m = GetParam();
    for (const bool callback : {false, true}) {
        SCOPED_TRACE(callback ? "callback" : "ground");
        Course(phys::ConstantSet::kPlausible, m.polygon_kind);
        image_.Write<float>(track_collision::kProbeLiftWord, kLift);
        const float x = m.at_position ? 2.0f : 1.0f;
        Put({.x = B(x), .y = B(m.probe_y), .z = B(3.0f), .px = B(2.0f), .py = B(0.75f), .pz = B(3.0f),
             .stored_kind = m.stored_kind});
        PPCContext ctx = Entry({});
        if (callback)
            NativeCallback(ctx, image_.base());
        else
            NativeGround(ctx, image_.base());
        const bool ground = m.kind != gh::kNoGroundKind;
        EXPECT_EQ(F(kHit + gh::kClearance), m.clearance);
        EXPECT_EQ(W(kHit + gh::kKind), callback ? m.kind & gh::kCallbackKindMask : m.kind);
        EXPECT_EQ(W(kHit + gh::kPosition), kPosition);
        EXPECT_EQ(F(kPosition + tpos::kPoint + 4), m.ground_y);
        EXPECT_EQ(F(kPosition + tpos::kPoint + 0), x);
        EXPECT_EQ(image_.Read<uint16_t>(kPosition + tpos::kGroundKind), ground ? m.kind : m.stored_kind);
        EXPECT_EQ(Words(kHit + gh::kVector), Words(kHit + gh::kNormal));
        EXPECT_EQ(F(kHit + 28), ground ? 0.5f : 0.0f);  // the caller's w, or the no-ground normal's
        EXPECT_EQ(F(kHit + 20), 1.0f);                   // the flat quad's normal, or the no-ground one
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GroundQueryMeaning, ::testing::ValuesIn(kMeanings),
                         [](const ::testing::TestParamInfo<Meaning>& info) { return info.param.name; });

// The course files' state test: unless the mesh's and the route's states are
// both 2 the callback answers as without a track position (kind 0 after its
// mask), reads no mesh and leaves the position as it was, in both forms, with
// one warning for calls within a second.

class CourseNotReady : public GroundQuery, public ::testing::WithParamInterface<NotReady> {};

TEST_P(CourseNotReady, CallbackAnswersWithoutPosition) {
    const NotReady& c = GetParam();
    const Query probe{.x = B(1.0f), .y = B(1.5f), .z = B(1.25f), .px = B(2.0f), .py = 0, .pz = B(2.0f),
                      .stored_kind = 3};
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        Course(phys::ConstantSet::kScrambled, 0, c.mesh_state, c.route_state);
        if (!c.mesh_file) image_.Write<uint32_t>(kMeshFileWord, 0);
        Put(probe);
        const test_support::GuestImage before = image_.Clone();
        StillWarningClock clock;
        test_support::LogFileCapture log;
        for (int call = 0; call < 3; ++call) {
            PPCContext ctx = Entry(probe);
            if (native)
                NativeCallback(ctx, image_.base());
            else
                TranslatedCallback(ctx, image_.base());
            EXPECT_EQ(ctx.r3, 1u);
            EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
        }
        EXPECT_EQ(W(kHit + gh::kPosition), 0u);
        EXPECT_EQ(W(kHit + gh::kClearance), probe.y);
        EXPECT_EQ(W(kHit + gh::kKind), 0u);
        const uint32_t no_ground = phys::course_words::kNoGroundNormal;
        EXPECT_EQ(Words(kHit + gh::kNormal), Words(no_ground));
        EXPECT_EQ(Words(kHit + gh::kVector), Words(no_ground));
        for (uint32_t k = 0; k < kPositionSize; k += 4)
            EXPECT_EQ(W(kPosition + k), before.Read<uint32_t>(kPosition + k)) << "position +" << k;
        EXPECT_EQ(test_support::Occurrences(log.Text(), "TrackCollision::GroundCallback: the course's mesh"), 1u)
            << log.Text();
    }
}

INSTANTIATE_TEST_SUITE_P(States, CourseNotReady, ::testing::ValuesIn(kNotReady),
                         [](const ::testing::TestParamInfo<NotReady>& info) { return info.param.name; });

// The limiter on a still clock: the warning comes again a second after the
// line last logged, not before, and a call it held back does not move the
// second on.
TEST(CourseFilesWarning, AgainASecondAfterTheLastLine) {
    test_support::GuestImage image;
    image.Write<uint32_t>(kMeshStateWord, 2);
    StillWarningClock clock;
    test_support::LogFileCapture log;
    const auto lines = [&log] {
        return test_support::Occurrences(log.Text(), "Entry: the course's mesh (state 2) and route (state 0)");
    };
    using std::chrono::milliseconds;
    const std::pair<milliseconds, size_t> steps[] = {
        {milliseconds(0), 1},    // the first call logs
        {milliseconds(600), 1},  // 0.6 s on: held back
        {milliseconds(399), 1},  // 0.999 s after the line
        {milliseconds(1), 2},    // a second after it, 0.4 s after the held-back call: again
        {milliseconds(999), 2},  // 0.999 s after the second line
        {milliseconds(1), 3},    // a second after it
    };
    for (const auto& [advance, expected] : steps) {
        clock.Advance(advance);
        track_collision::WarnCourseFilesNotReady(image.base(), "Entry");
        EXPECT_EQ(lines(), expected) << "after " << advance.count() << " ms more\n" << log.Text();
    }
}

TEST(GroundQueryNative, LogsEachLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_GROUND_QUERY_ONCE_LOG", "ground-query-once", [] {
        test_support::GuestImage image;
        image.Write<uint32_t>(kMeshStateWord, 2);
        image.Write<uint32_t>(kRouteStateWord, 2);
        for (int k = 0; k < 3; ++k) {
            PPCContext ctx = test_support::MakeContext(kQueryEntryR1);
            ctx.r3 = kHit, ctx.r4 = kProbe, ctx.r5 = 0;
            NativeCallback(ctx, image.base());
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label : {"sub_820FE8F8 TrackCollision::Ground", "sub_820FEAB0 TrackCollision::GroundCallback"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label << "\n" << text;
        EXPECT_EQ(found->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test
