// The collision world's wall hook, native against translated through its
// override, on both constant sets and entered with the flush bits set: the
// whole query record in the hook's frame, the gathering's and the cell
// test's frame words, the stages' words below it where no later translated
// register save covers them, the hit buffer, the shape's bounds, r3 and the
// flush bits, over seeded box motions past the road's side walls (hits of
// the corner stage) and onto short posts inside the box (hits of the edge
// stage only), each stage's hits counted in the translated run. Then a full
// list of tested walls retesting a shared wall, wheels off the mesh on a
// canary image, the course files' state test, a placement that is no box
// (the translated body answers with the switch on), and the once-lines.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "course_fixture.h"
#include "course_files_clock.h"
#include "course_states.h"
#include "support/fake_callees.h"
#include "support/log_file_capture.h"
#include "support/mesh_load.h"
#include "support/once_log_child.h"
#include "support/stand_in.h"
#include "support/text_count.h"
#include "track_collision/course_files_ready.h"
#include "wall_query_fixture.h"

// Both wall stages begin with CollisionShape::Previous, and the cell test
// asks IgnoresWall before them: standing in for the two tells the suite which
// stage of the translated run added which hit (qel_test_stand_ins in
// CMakeLists.txt; unbound, they run the real functions).
QEL_TEST_STAND_IN(820BADF8)  // CollisionShape::Previous
QEL_TEST_STAND_IN(820FD6D8)  // WallQuery::IgnoresWall

namespace track_collision_test::wall_query_test {
namespace {
namespace QEL_TEST_UNIT {

namespace hit = track_collision::collision_hit;

// The road's side walls of every slice, x = +-3 (a's z above b's, so that
// the right wall's normal faces the road; the left one the other way round).
CourseWalls SideWalls() {
    CourseWalls course;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            const float z0 = 8.0f * static_cast<float>(3 * i + j), z1 = z0 + 8.0f;
            course.walls[i][j] = {{{3.0f, 0.0f, z1}, {3.0f, 0.0f, z0}}, {{-3.0f, 0.0f, z0}, {-3.0f, 0.0f, z1}}};
        }
    }
    return course;
}

// Short posts, three listed by every slice, all within the current box's
// footprint near its centre, placed and turned by the seed. Every corner of
// the box is then either far from a post's line (farther than a small step
// and the wall's skin) or beyond the post's ends along it, so no corner goes
// through one: the hits come from the box's edges meeting the posts inside
// it (the edge stage's).
CourseWalls Posts(std::mt19937& random, const Point& centre) {
    std::uniform_real_distribution<float> off(-0.25f, 0.25f), len(0.1f, 0.4f), turn(0.0f, 6.2831853f);
    CourseWalls course;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            for (int p = 0; p < 3; ++p) {
                const float l = len(random), a = turn(random);
                const float px = centre.x + off(random) - 0.5f * l * std::cos(a);
                const float pz = centre.z + off(random) - 0.5f * l * std::sin(a);
                course.walls[i][j].push_back({{px, 0.0f, pz}, {px + l * std::cos(a), 0.0f, pz + l * std::sin(a)}});
            }
        }
    }
    return course;
}

// The cell under a point of the course (3 slices of 8 per section), or none.
uint32_t CellAt(float z) {
    const int index = static_cast<int>(std::floor(z / 8.0f));
    if (z < 0.0f || index >= 6) return Cell(-1, -1);
    return Cell(static_cast<int16_t>(index / 3), static_cast<int16_t>(index % 3));
}

// What the translated run of one hook call did below the cell test: the hits
// each stage added, and which stage ran last (the words that outlive the
// translated frames' register saves, WallCellWorld::Kept).
struct Stages {
    uint32_t corner_hits = 0, edge_hits = 0;
    int corner_runs = 0, edge_runs = 0;
    WallCellWorld::Kept kept;
};

// The return addresses of Previous in the corner stage and in the edge stage.
constexpr uint64_t kCornerStagePrevious = 0x820FC3E8u;
constexpr uint64_t kEdgeStagePrevious = 0x820FC92Cu;

class StageRecorder {
public:
    explicit StageRecorder(const test_support::GuestImage& image) : fakes_(image) {
        fakes_.BindBody(0x820BADF8u, [this](PPCContext& ctx, uint8_t* base) {
            if (ctx.lr == kCornerStagePrevious) Begin(kCorners, base);
            if (ctx.lr == kEdgeStagePrevious) Begin(kEdges, base);
            __real_sub_820BADF8(ctx, base);
        });
        fakes_.BindBody(0x820FD6D8u, [this](PPCContext& ctx, uint8_t* base) {
            Begin(kIgnore, base);
            __real_sub_820FD6D8(ctx, base);
        });
    }
    Stages Finish(const uint8_t* base) {
        Close(base);
        stages_.kept.ignore_last = current_ == kIgnore;
        return stages_;
    }

private:
    enum Step { kNone, kCorners, kEdges, kIgnore };
    // The hits since the last step began go to that step's stage.
    void Close(const uint8_t* base) {
        const uint32_t count = guest::load_be<uint32_t>(base, kHookQuery + wq::kHitCount);
        if (current_ == kCorners) stages_.corner_hits += count - at_;
        if (current_ == kEdges) stages_.edge_hits += count - at_;
        at_ = count;
    }
    void Begin(Step step, const uint8_t* base) {
        Close(base);
        current_ = step;
        if (step == kCorners) ++stages_.corner_runs, stages_.kept.edges_last = false;
        if (step == kEdges) ++stages_.edge_runs, stages_.kept.edges_ran = stages_.kept.edges_last = true;
    }

    test_support::FakeCallees fakes_;
    Stages stages_;
    Step current_ = kNone;
    uint32_t at_ = 0;
};

class WallQueryHook : public WallQueryWorld {
protected:
    void SetUpCourse(const CourseWalls& course, phys::ConstantSet set = phys::ConstantSet::kScrambled) {
        Constants(set);
        Course(course);
        Query();  // the hit buffer's marks; the hook's own query is in its frame
        for (uint32_t a = kHookR1 - 0x1000; a < kHookR1; a += 4) image_.Write<uint32_t>(a, 0xC0DE0000u + (a & 0xFFFFu));
    }
    // The box's motion, and the wheels' cells under its current corners.
    void Motion(const Box& previous, const Box& current) {
        Placements(previous, current);
        std::array<uint32_t, 4> wheels;
        for (uint32_t k = 0; k < 4; ++k)
            wheels[k] = CellAt(current.centre.z + ((k & 2) ? current.half.z : -current.half.z));
        Wheels(wheels);
    }
    // The translated hook once on a copy of the image, its stages recorded.
    Stages TranslatedStages(PPCFunc* form = &TranslatedHook) {
        test_support::GuestImage copy = image_.Clone();
        StageRecorder recorder{copy};
        PPCContext ctx = HookEntry();
        form(ctx, copy.base());
        Stages stages = recorder.Finish(copy.base());
        EXPECT_EQ(stages.corner_hits + stages.edge_hits, static_cast<uint32_t>(ctx.r3));
        return stages;
    }
    // Both forms of the hook, compared over the words the translated run's
    // stages leave as the native's; what the stages did.
    Stages CompareHooks() {
        const Stages stages = TranslatedStages();
        ExpectSameHooks(stages.kept);
        return stages;
    }
    uint32_t NativeHits() {
        const uint32_t count = RunHook(true);
        EXPECT_EQ(count, W(kHookQuery + wq::kHitCount));
        return count;
    }
};

// A seeded box's motion: from a centre on the road by a step of up to
// `step` in x and 0.6 step in z, halves 0.8-1.4 x 0.5 x 1.5-2.5.
std::pair<Box, Box> SeededMotion(std::mt19937& random, float step = 1.6f) {
    std::uniform_real_distribution<float> x(-2.2f, 2.2f), z(3.0f, 45.0f), dx(-step, step), dz(-0.6f * step, 0.6f * step),
        hx(0.8f, 1.4f), hz(1.5f, 2.5f);
    const Box previous{{x(random), 0.5f, z(random)}, {hx(random), 0.5f, hz(random)}};
    Box current = previous;
    current.centre.x += dx(random);
    current.centre.z += dz(random);
    return {previous, current};
}

// Past the side walls the corner stage finds the hits, on both constant sets.
TEST_F(WallQueryHook, SeededMotionsPastSideWallsInBothForms) {
    for (const auto set : {phys::ConstantSet::kScrambled, phys::ConstantSet::kPlausible}) {
        SCOPED_TRACE(set == phys::ConstantSet::kPlausible ? "plausible" : "scrambled");
        std::mt19937 random(0x5EED);
        uint32_t corner_hits = 0;
        for (int seed = 0; seed < 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed);
            SetUpCourse(SideWalls(), set);
            const auto [previous, current] = SeededMotion(random);
            Motion(previous, current);
            const Stages stages = CompareHooks();
            EXPECT_EQ(NativeHits(), stages.corner_hits + stages.edge_hits);
            corner_hits += stages.corner_hits;
        }
        EXPECT_GT(corner_hits, 0u);
    }
}

// Past the posts a barely moving box sends no corner through a wall: every
// hit comes from the edge stage, on both constant sets.
TEST_F(WallQueryHook, SeededMotionsPastPostsInBothForms) {
    for (const auto set : {phys::ConstantSet::kScrambled, phys::ConstantSet::kPlausible}) {
        SCOPED_TRACE(set == phys::ConstantSet::kPlausible ? "plausible" : "scrambled");
        std::mt19937 random(0xB057);
        uint32_t edge_hits = 0;
        int edge_runs = 0;
        for (int seed = 0; seed < 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed);
            const auto [previous, current] = SeededMotion(random, 0.3f);
            SetUpCourse(Posts(random, current.centre), set);
            Motion(previous, current);
            const Stages stages = CompareHooks();
            EXPECT_EQ(NativeHits(), stages.edge_hits);
            EXPECT_EQ(stages.corner_hits, 0u);
            edge_hits += stages.edge_hits;
            edge_runs += stages.edge_runs;
        }
        EXPECT_GT(edge_hits, 0u);
        EXPECT_GT(edge_runs, 0);
    }
}

// What one hook call leaves: a box driven into the right wall gets one hit
// per corner through it, with the wall kind and the hook's param, and the
// first record's param is written before any hit.
TEST_F(WallQueryHook, CornersThroughTheRightWall) {
    SetUpCourse(SideWalls(), phys::ConstantSet::kPlausible);
    Motion({{1.5f, 0.5f, 12.0f}}, {{2.6f, 0.5f, 12.0f}});
    const Stages stages = CompareHooks();
    EXPECT_EQ(stages.corner_hits, 4u);
    const uint32_t count = NativeHits();
    EXPECT_EQ(count, 4u);
    const uint32_t param = phys::TitleWordValue(phys::course_words::kSlicePointD4, set_);
    for (uint32_t n = 0; n < count; ++n) {
        EXPECT_EQ(W(Hit(n) + hit::kKind), hit::kWallKind);
        EXPECT_EQ(W(Hit(n) + hit::kParam), param);
    }
    EXPECT_EQ(W(kHookQuery + wq::kHitParam), param);
    EXPECT_EQ(W(kHookQuery + wq::kHits), kHits);
    EXPECT_EQ(W(kHookQuery + wq::kShape), kShape);
}

// A full list of tested walls: 128 far walls of the first gathered cell fill
// it, so the shared wall the next two cells list is recorded by neither and
// tested, with its hits, twice (the title's behaviour, kept).
TEST_F(WallQueryHook, FullTestedListRetestsASharedWall) {
    for (const uint32_t far_walls : {10u, 128u}) {
        SCOPED_TRACE(far_walls);
        CourseWalls course;
        for (uint32_t w = 0; w < far_walls; ++w) {
            const float z = static_cast<float>(w) * 0.25f;
            course.walls[0][1].push_back({{-100.0f, 0.0f, z + 0.1f}, {-100.0f, 0.0f, z}});
        }
        course.walls[0][2] = {{{3.0f, 0.0f, 48.0f}, {3.0f, 0.0f, 0.0f}}};
        tc::MeshBuilder mesh = BuildCourse(course);
        // Slice 0 lists slice 2's wall as its own.
        mesh.sections[0].slices[0].wall_first = mesh.sections[0].slices[2].wall_first;
        mesh.sections[0].slices[0].wall_total = 1;
        Constants(phys::ConstantSet::kPlausible);
        Load(mesh);
        Query();
        // Gathered: (0, 1), (0, 2), (0, 0), (1, 0).
        Placements({{1.5f, 0.5f, 12.0f}}, {{2.6f, 0.5f, 12.0f}});
        Wheels({Cell(0, 1), Cell(0, 1), Cell(0, 1), Cell(0, 1)});
        CompareHooks();
        const uint32_t count = NativeHits();
        EXPECT_EQ(count, far_walls == 128 ? 8u : 4u);
        EXPECT_EQ(W(kHookQuery + wq::kTestedCount), far_walls == 128 ? 128u : far_walls + 1);
        if (far_walls == 128) {
            // The second test's hits repeat the first's, ordinal 128 both times.
            for (uint32_t n = 0; n < 4; ++n) {
                EXPECT_EQ(W(Hit(n) + hit::kWall), 128u);
                for (uint32_t k = 0; k < 68; k += 4) {
                    if (k == 12 || k == 28 || k == 44) continue;  // not written
                    EXPECT_EQ(W(Hit(n + 4) + k), W(Hit(n) + k)) << n << " +" << k;
                }
            }
        }
    }
}

// A wheel off the mesh (no cell, a section past the table, a slice past its
// section, a negative slice) and a cache word of 0 add no cell: with every
// wheel so, no wall and no hit in both forms, and on a canary image around
// the mesh file nothing changes but the hook's own words.
TEST_F(WallQueryHook, WheelsOffTheMeshGiveNoHits) {
    constexpr uint8_t kCanary = 0xA5;
    constexpr uint32_t kSpan = 0x40000;
    const uint32_t file = tc::kMeshBuffer;
    const uint32_t after = file + ((BuildCourse(SideWalls()).Build().size() + 15) & ~15u);
    const std::vector<uint8_t> canary(kSpan, kCanary);
    SetUpCourse(SideWalls(), phys::ConstantSet::kPlausible);
    Motion({{1.5f, 0.5f, 12.0f}}, {{2.6f, 0.5f, 12.0f}});
    ASSERT_EQ(NativeHits(), 4u);  // the motion hits with the wheels on the mesh

    for (const auto& wheels : {std::array<uint32_t, 4>{Cell(-1, -1), Cell(0x7FFF, 0), Cell(0, 3), Cell(1, -1)},
                               std::array<uint32_t, 4>{Cell(2, 0), Cell(-32768, 1), Cell(1, 0x7FFF), Cell(-1, -1)}}) {
        SetUpCourse(SideWalls(), phys::ConstantSet::kPlausible);
        ASSERT_EQ(W(kMeshRecord + 4), file);
        image_.WriteBytes(file - kSpan, canary);
        image_.WriteBytes(after, canary);
        image_.WriteBytes(0, std::vector<uint8_t>(0x10000, kCanary));
        Motion({{1.5f, 0.5f, 12.0f}}, {{2.6f, 0.5f, 12.0f}});
        Wheels(wheels);
        CacheWord(3, 0);
        CompareHooks();
        const test_support::GuestImage before = image_.Clone();
        EXPECT_EQ(NativeHits(), 0u);
        EXPECT_EQ(W(kHookQuery + wq::kCellCount), 0u);
        const auto changed = ChangedOutside(before, image_,
                                            {{kHookR1 - 0x1000, 0x1000},
                                             {kShape + cl::kRecordLowerBounds, 32},
                                             {kHits + hit::kParam, 4}});
        EXPECT_TRUE(changed.empty()) << changed.front();
    }
}

// The course files' state test: unless the mesh's and the route's states
// are both 2 the hook answers 0 and writes nothing, in both forms, with one
// warning for calls within a second.

class WallQueryNotReady : public WallQueryHook, public testing::WithParamInterface<NotReady> {};

TEST_P(WallQueryNotReady, HookWritesNothing) {
    const NotReady& c = GetParam();
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        SetUpCourse(SideWalls());
        Motion({{1.5f, 0.5f, 12.0f}}, {{2.6f, 0.5f, 12.0f}});
        image_.Write<uint32_t>(kMeshStateWord, c.mesh_state);
        image_.Write<uint32_t>(kRouteStateWord, c.route_state);
        if (!c.mesh_file) image_.Write<uint32_t>(kMeshRecord + 4, 0);
        const test_support::GuestImage before = image_.Clone();
        track_collision_test::StillWarningClock clock;
        test_support::LogFileCapture log;
        for (int call = 0; call < 3; ++call) {
            PPCContext ctx = HookEntry();
            Hook(ctx, image_.base(), native);
            EXPECT_EQ(ctx.r3, 0u);
            EXPECT_EQ(ctx.fp_control & guest::kFlushBits, 0u);
        }
        const auto changed = ChangedOutside(before, image_, {});
        EXPECT_TRUE(changed.empty()) << changed.front();
        EXPECT_EQ(test_support::Occurrences(log.Text(), "TrackCollision::WallHits: the course's mesh"), 1u) << log.Text();
    }
}

INSTANTIATE_TEST_SUITE_P(States, WallQueryNotReady, testing::ValuesIn(kNotReady),
                         [](const testing::TestParamInfo<NotReady>& info) { return info.param.name; });

// The hook's body without the state test, from its translated callees: the
// w lanes, the bounds, the query's buffer, shape, param and count, the cell
// loop, the count.
void UnguardedHook(PPCContext& c, uint8_t* base) {
    guest::ClearFlushMode(c);
    const uint32_t hits = static_cast<uint32_t>(c.r3), shape = static_cast<uint32_t>(c.r4);
    const uint32_t query = static_cast<uint32_t>(c.r1) - track_collision::kWallHitsFrame + 80;
    auto copy = [&](uint32_t to, uint32_t from) { guest::store_be<uint32_t>(base, to, guest::load_be<uint32_t>(base, from)); };
    for (const uint32_t lane : {28u, 44u}) copy(query + lane, phys::kZeroWord);
    for (const uint32_t lane : {60u, 76u, 92u, 1420u, 1436u, 1452u}) copy(query + lane, phys::kOneWord);
    PPCContext call = c;
    call.r1 = c.r1 - track_collision::kWallHitsFrame;
    call.r3 = shape;
    sub_820BAC00(call, base);
    guest::store_be<uint32_t>(base, query + wq::kHits, hits);
    guest::store_be<uint32_t>(base, query + wq::kShape, shape);
    copy(hits + hit::kParam, phys::course_words::kSlicePointD4);
    copy(query + wq::kHitParam, phys::course_words::kSlicePointD4);
    guest::store_be<uint32_t>(base, query + wq::kHitCount, 0);
    call.r3 = query;
    call.r4 = kMeshRecord;
    sub_820FDF38(call, base);
    c.fp_control = call.fp_control;
    c.r3 = guest::load_be<uint32_t>(base, query + wq::kHitCount);
    c.f1 = 0;
}

// With both files loaded the state test changes no word the body writes, in
// either form, and logs nothing.
TEST_F(WallQueryHook, ReadyCourseHookEqualsItsBody) {
    test_support::LogFileCapture log;
    std::mt19937 random(0x2EAD);
    for (int seed = 0; seed < 8; ++seed) {
        SCOPED_TRACE(seed);
        const auto [previous, current] = SeededMotion(random, seed % 2 ? 1.6f : 0.3f);
        SetUpCourse(seed % 2 ? SideWalls() : Posts(random, current.centre));
        Motion(previous, current);
        const Stages stages = TranslatedStages(&UnguardedHook);
        for (const auto form : {&TranslatedHook, &NativeHook}) {
            const auto outcome =
                test_support::RunTwoForms(image_, HookEntry(), form, &UnguardedHook, HookFrames(stages.kept));
            for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        }
    }
    EXPECT_EQ(log.Text().find("not both loaded"), std::string::npos) << log.Text();
}

// A shape whose previous or current copy is not a box: the native declines
// having written nothing and the override runs the translated body, so the
// hook with the switch on leaves every word and register as with it off.
// The copy's table is another one holding the box's functions, so that the
// translated body runs its whole query through it (and finds the hits).
TEST_F(WallQueryHook, APlacementThatIsNoBoxRunsTheTranslatedBody) {
    constexpr uint32_t kOtherVtable = test_support::kScratch + 0x17000u;
    for (const uint32_t box : {kPrevBox, kCurBox}) {
        SCOPED_TRACE(box == kPrevBox ? "previous" : "current");
        SetUpCourse(SideWalls(), phys::ConstantSet::kPlausible);
        Motion({{1.5f, 0.5f, 12.0f}}, {{2.6f, 0.5f, 12.0f}});
        for (uint32_t slot = 0; slot < 64; ++slot)
            image_.Write<uint32_t>(kOtherVtable + 4 * slot, W(cl::kBoxVtable + 4 * slot));
        image_.Write<uint32_t>(box, kOtherVtable);
        const auto outcome = test_support::RunTwoForms(image_, HookEntry(), &TranslatedHook, &NativeHook, {});
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        EXPECT_EQ(outcome.native.r3, 4u);  // the translated body's hits

        const test_support::GuestImage before = image_.Clone();
        uint32_t count = 0x77;
        EXPECT_FALSE(track_collision::TrackCollisionWallHits(image_.base(), kHits, kShape, kHookFrame, &count));
        EXPECT_EQ(count, 0x77u);
        const auto changed = ChangedOutside(before, image_, {});
        EXPECT_TRUE(changed.empty()) << changed.front();
    }
}

TEST_F(WallQueryHook, NativesLogEachLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_WALL_QUERY_ONCE_LOG", "wall-query-once", [this] {
        CourseWalls course = SideWalls();
        course.walls[0][1].push_back({{2.0f, 0.0f, 14.0f}, {2.0f, 0.0f, 10.0f}, 16});
        SetUpCourse(course, phys::ConstantSet::kPlausible);
        Motion({{1.5f, 0.5f, 12.0f}}, {{2.6f, 0.5f, 12.0f}});
        for (int k = 0; k < 3; ++k) RunHook(true);
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label :
         {"sub_820FF1B0 TrackCollision::WallHits", "sub_820FDF38 TrackCollision::QueryWalls",
          "sub_820FC188 WallQuery::GatherCells", "sub_820FC110 WallQuery::AddCell", "sub_820FC2E0 WallQuery::AddHit",
          "sub_820FC870 WallQuery::ModeSkips"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label << "\n" << text;
        EXPECT_EQ(found->second, 1) << label;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace track_collision_test::wall_query_test
