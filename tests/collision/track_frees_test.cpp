// The course mesh's and route's frees: both forms word for word on copies of
// one image, the native declining (changing nothing) whenever a block it
// would free is no page allocation of the native layer, the switches and the
// thread that keeps the game's own heap sending the call to the translated
// form; and the course's unload doing the whole work natively once the world
// and both records can be freed natively.
#include <gtest/gtest.h>

#include <vector>

#include "guest/thread_switch.h"
#include "memory/crt_allocators.h"
#include "memory/flags.h"
#include "memory/native_heap.h"
#include "support/log_file_capture.h"
#include "support/once_log_child.h"
#include "support/text_count.h"
#include "track_collision/course_frees.h"
#include "track_collision/course_owner.h"
#include "track_collision/course_reads.h"
#include "track_collision/flags.h"
#include "track_collision/unload.h"
#include "world_fixture.h"

namespace collision_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tc = track_collision;

constexpr uint32_t kVirtualFree = 0x82295330u;
constexpr uint32_t kMemRelease = 0x8000u;
// Records away from the course's globals, so that a native bound to those
// addresses shows.
constexpr uint32_t kMesh = 0x82700040u;
constexpr uint32_t kRoute = 0x82700080u;
constexpr uint32_t kFreeFrame = 96;
constexpr uint32_t kSentinel = 0x5E5E5E5Eu;
constexpr uint32_t kForeign = 0x40001000u;  // no block of the native layer
constexpr uint32_t kMeshState = 0xA5A50002u;
constexpr uint32_t kSliceTotal = 0x00001A2Bu;
constexpr uint32_t kRouteState = 0x5A5A0002u;
constexpr uint32_t kFakeRelease = 0x2Au;

// The translated free's frame below the entry r1: its back chain, LR word
// and r31's save.
test_support::ScratchMask FreeFrame() { return ph::FrameWords(kEntryR1, {{0, kFreeFrame, 8}}); }

// The back chain word of the translated frame: a translated run overwrites
// the sentinel there, a native one leaves it.
constexpr uint32_t kBackChain = kEntryR1 - kFreeFrame;

enum class Block { kNone, kPages, kHeap, kForeign };

uint32_t Make(Block kind, uint32_t size) {
    switch (kind) {
        case Block::kNone: return 0;
        case Block::kPages: return memory::AllocPages(size, 0x1000);
        case Block::kHeap: return memory::Alloc(size, 0);
        case Block::kForeign: return kForeign;
    }
    return 0;
}

struct MeshBlocks {
    uint32_t scratch = 0, page = 0, file = 0;

    std::vector<uint32_t> All() const {
        std::vector<uint32_t> all;
        for (uint32_t a : {page, scratch, file})
            if (a != 0 && a != kForeign) all.push_back(a);
        return all;
    }
};

struct MeshCase {
    const char* name;
    Block scratch, page, file;
    friend void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.name; }
};

// On the heap as it stands: a mesh record at kMesh with the blocks asked
// for, the scratch block's word +0 at 0 as the title leaves it.
MeshBlocks WriteMesh(uint8_t* base, const MeshCase& c) {
    MeshBlocks b;
    b.scratch = Make(c.scratch, 8);
    if (b.scratch != 0) {
        b.page = Make(c.page, 8192);
        guest::store_be<uint32_t>(base, b.scratch + 0, 0);
        guest::store_be<uint32_t>(base, b.scratch + 4, b.page);
    }
    b.file = Make(c.file, 0x2400);
    guest::store_be<uint32_t>(base, kMesh + 0, b.scratch);
    guest::store_be<uint32_t>(base, kMesh + 4, b.file);
    guest::store_be<uint32_t>(base, kMesh + 8, kMeshState);
    return b;
}

// Which blocks of a set are still page allocations, and where the next page
// would go: the same in both forms when they freed the same pages.
struct PagesView {
    std::vector<bool> pages;
    uint32_t next = 0;
    bool operator==(const PagesView&) const = default;
};

PagesView ViewOf(const std::vector<uint32_t>& blocks) {
    PagesView v;
    for (uint32_t a : blocks) v.pages.push_back(memory::IsPages(a));
    v.next = memory::AllocPages(0x1000, 0x1000);
    return v;
}

class TrackFrees : public WorldTest {
protected:
    // Each test's course owner is a new one, as after a load.
    TrackFrees() { tc::NoteOwnerStored(); }

    static PPCContext FreeCall(uint32_t record) {
        PPCContext ctx = MakeContext(kEntryR1);
        ctx.r3 = record;
        ctx.lr = 0x820FF3F0u;
        return ctx;
    }

    // The function through its override with the switch as given, from the
    // entry r1 with the sentinel at the translated frame's back chain; the
    // native is expected to run when the switch is on unless told otherwise.
    static void RunOverride(PPCFunc* function, PPCContext& ctx, uint8_t* base, bool native,
                            bool native_runs = true) {
        ScopedSwitch form{FLAGS_native_collision_world_storage_(), native};
        guest::store_be<uint32_t>(base, kBackChain, kSentinel);
        function(ctx, base);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), kEntryR1);
        const bool expected = native && native_runs;
        EXPECT_EQ(guest::load_be<uint32_t>(base, kBackChain) == kSentinel, expected)
            << (expected ? "the translated form ran" : "the native ran");
    }

    // The release fake for blocks outside the native layer: the title's
    // VirtualFree, which nothing here builds.
    void FakeTheTitlesRelease() {
        fakes_.BindBody(kVirtualFree, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kFakeRelease; });
    }
};

// Records the native can free: the translated form (switch off) and the
// native (switch on, through the override) on fresh heaps over two copies of
// one image leave the same words, r3 and kept registers, free the same pages,
// and clear the scratch and file words but not the state.
class MeshFreeForms : public TrackFrees, public testing::WithParamInterface<MeshCase> {};

TEST_P(MeshFreeForms, LeaveTheSameWordsAndFreeEveryBlock) {
    const MeshCase& c = GetParam();
    PagesView views[2];
    const auto run = [&](bool native) {
        return [&, native](PPCContext& ctx, uint8_t* base) {
            heap_.Over(base);
            const MeshBlocks blocks = WriteMesh(base, c);
            ctx = FreeCall(kMesh);
            RunOverride(&sub_820F6940, ctx, base, native);
            views[native] = ViewOf(blocks.All());
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), c.file == Block::kNone ? 0u : 1u);
            EXPECT_EQ(guest::load_be<uint32_t>(base, kMesh + 0), 0u);
            EXPECT_EQ(guest::load_be<uint32_t>(base, kMesh + 4), 0u);
            EXPECT_EQ(guest::load_be<uint32_t>(base, kMesh + 8), kMeshState);
        };
    };
    const auto outcome = test_support::RunTwoForms(image_, FreeCall(kMesh), run(false), run(true), FreeFrame());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(views[0], views[1]);
    for (size_t k = 0; k < views[1].pages.size(); ++k) EXPECT_FALSE(views[1].pages[k]) << k;
    EXPECT_TRUE(fakes_.CallsTo(kVirtualFree).empty()) << "every block was the native layer's";
}

INSTANTIATE_TEST_SUITE_P(Records, MeshFreeForms,
                         testing::Values(MeshCase{"ScratchAndFile", Block::kPages, Block::kPages, Block::kPages},
                                         MeshCase{"ScratchOnly", Block::kPages, Block::kPages, Block::kNone},
                                         MeshCase{"FileOnly", Block::kNone, Block::kNone, Block::kPages},
                                         MeshCase{"Empty", Block::kNone, Block::kNone, Block::kNone}),
                         [](const testing::TestParamInfo<MeshCase>& info) { return info.param.name; });

// The words a free leaves, read back natively on the test's own image.
TEST_F(TrackFrees, MeshFreeClearsScratchAndFileKeepsTheStateAndAnswersTheFilesRelease) {
    for (bool native : {false, true}) {
        SCOPED_TRACE(native);
        heap_.Over(image_);
        WriteMesh(image_.base(), {"ScratchAndFile", Block::kPages, Block::kPages, Block::kPages});
        PPCContext ctx = FreeCall(kMesh);
        ctx.r3 = 0xFFFFFFFF00000000ull | kMesh;  // a high half the native must not read
        RunOverride(&sub_820F6940, ctx, image_.base(), native);
        EXPECT_EQ(W(kMesh + 0), 0u);
        EXPECT_EQ(W(kMesh + 4), 0u);
        EXPECT_EQ(W(kMesh + 8), kMeshState);
        EXPECT_EQ(ctx.r3, 1u);
    }
}

// The native declines, changing nothing, when any block it would free is not
// a page allocation of the native layer: a heap block of the layer, an
// address outside it, a scratch block without its page.
class MeshFreeDeclines : public TrackFrees, public testing::WithParamInterface<MeshCase> {};

TEST_P(MeshFreeDeclines, ChangingNothing) {
    const MeshBlocks blocks = WriteMesh(image_.base(), GetParam());
    std::vector<uint32_t> heap_blocks, page_blocks;
    for (uint32_t a : blocks.All()) (memory::IsPages(a) ? page_blocks : heap_blocks).push_back(a);
    const std::vector<uint8_t> record(image_.base() + kMesh, image_.base() + kMesh + 12);
    const uint32_t scratch_page = blocks.scratch != 0 ? W(blocks.scratch + 4) : 0;

    uint32_t result = 0x13579BDFu;
    EXPECT_FALSE(tc::TrackMeshFree(image_.base(), kMesh, &result));

    EXPECT_EQ(result, 0x13579BDFu);
    EXPECT_EQ(std::vector<uint8_t>(image_.base() + kMesh, image_.base() + kMesh + 12), record);
    if (blocks.scratch != 0) {
        EXPECT_EQ(W(blocks.scratch + 4), scratch_page);
    }
    for (uint32_t a : page_blocks) EXPECT_TRUE(memory::IsPages(a)) << a;
    for (uint32_t a : heap_blocks) EXPECT_TRUE(memory::IsHeapBlock(a)) << a;
    EXPECT_TRUE(fakes_.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Records, MeshFreeDeclines,
                         testing::Values(MeshCase{"ScratchIsAHeapBlock", Block::kHeap, Block::kPages, Block::kPages},
                                         MeshCase{"ScratchIsForeign", Block::kForeign, Block::kNone, Block::kPages},
                                         MeshCase{"ScratchPageIsForeign", Block::kPages, Block::kForeign, Block::kPages},
                                         MeshCase{"ScratchPageIsAHeapBlock", Block::kPages, Block::kHeap, Block::kNone},
                                         MeshCase{"ScratchWithoutItsPage", Block::kPages, Block::kNone, Block::kNone},
                                         MeshCase{"FileIsForeign", Block::kPages, Block::kPages, Block::kForeign},
                                         MeshCase{"FileIsAHeapBlock", Block::kNone, Block::kNone, Block::kHeap}),
                         [](const testing::TestParamInfo<MeshCase>& info) { return info.param.name; });

// After a decline the override runs the translated form: each block goes to
// VirtualFree as the title hands it over (size 0, type 0x8000, from the free's
// frame), the native layer's pages through the release override, the file
// outside the layer to the title's release, whose answer is r3.
TEST_F(TrackFrees, MeshFreeOfAForeignFileRunsTheTranslatedFormWithTheTitlesRelease) {
    FakeTheTitlesRelease();
    const MeshBlocks blocks = WriteMesh(image_.base(), {"FileIsForeign", Block::kPages, Block::kPages, Block::kForeign});
    PPCContext ctx = FreeCall(kMesh);
    RunOverride(&sub_820F6940, ctx, image_.base(), true, false);

    EXPECT_FALSE(memory::IsPages(blocks.page));
    EXPECT_FALSE(memory::IsPages(blocks.scratch));
    const auto calls = fakes_.CallsTo(kVirtualFree);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r3), kForeign);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r4), 0u);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r5), kMemRelease);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.r1), kEntryR1 - kFreeFrame);
    EXPECT_EQ(static_cast<uint32_t>(calls[0].at_entry.lr), 0x820F69A4u);
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kFakeRelease);
    EXPECT_EQ(W(kMesh + 0), 0u);
    EXPECT_EQ(W(kMesh + 4), 0u);
    EXPECT_EQ(W(kMesh + 8), kMeshState);
}

// The route record: its file, the slice total the free keeps, its state.
uint32_t WriteRoute(uint8_t* base, Block file) {
    const uint32_t address = Make(file, 0x6000);
    guest::store_be<uint32_t>(base, kRoute + 0, address);
    guest::store_be<uint32_t>(base, kRoute + 4, kSliceTotal);
    guest::store_be<uint32_t>(base, kRoute + 8, kRouteState);
    return address;
}

// A route with the native layer's file: both forms leave {0, slice total, 0}
// and r3 = 1, and free the file.
TEST_F(TrackFrees, RouteFreeFormsLeaveTheSameWordsAndFreeTheFile) {
    PagesView views[2];
    const auto run = [&](bool native) {
        return [&, native](PPCContext& ctx, uint8_t* base) {
            heap_.Over(base);
            const uint32_t file = WriteRoute(base, Block::kPages);
            ctx = FreeCall(kRoute);
            RunOverride(&sub_820F8618, ctx, base, native);
            views[native] = ViewOf({file});
            EXPECT_EQ(guest::load_be<uint32_t>(base, kRoute + 0), 0u);
            EXPECT_EQ(guest::load_be<uint32_t>(base, kRoute + 4), kSliceTotal);
            EXPECT_EQ(guest::load_be<uint32_t>(base, kRoute + 8), 0u);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
        };
    };
    const auto outcome = test_support::RunTwoForms(image_, FreeCall(kRoute), run(false), run(true), FreeFrame());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(views[0], views[1]);
    EXPECT_FALSE(views[1].pages[0]);
}

// Right after Prepare the file is 0: the native declines in both settings,
// and the translated form's release of address 0 fails in the release
// override, before the title's function, leaving {0, unchanged slice total,
// 0} and r3 = 0.
TEST_F(TrackFrees, RouteFreeAfterPrepareReleasesNothingAndLeavesZeroUnchangedTotalZero) {
    FakeTheTitlesRelease();
    const auto run = [&](bool native) {
        return [&, native](PPCContext& ctx, uint8_t* base) {
            heap_.Over(base);
            WriteRoute(base, Block::kNone);
            guest::store_be<uint32_t>(base, kRoute + 8, 1);  // prepared
            ctx = FreeCall(kRoute);
            ScopedSwitch form{FLAGS_native_collision_world_storage_(), native};
            sub_820F8618(ctx, base);
            EXPECT_EQ(guest::load_be<uint32_t>(base, kRoute + 0), 0u);
            EXPECT_EQ(guest::load_be<uint32_t>(base, kRoute + 4), kSliceTotal);
            EXPECT_EQ(guest::load_be<uint32_t>(base, kRoute + 8), 0u);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0u) << "the release of address 0 fails";
        };
    };
    const auto outcome = test_support::RunTwoForms(image_, FreeCall(kRoute), run(false), run(true), FreeFrame());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_TRUE(fakes_.CallsTo(kVirtualFree).empty()) << "address 0 never reaches the title's release";
}

// The native route free declines, changing nothing, for a file that is no
// page allocation of the layer: none, a heap block, an address outside it.
TEST_F(TrackFrees, RouteFreeDeclinesForAFileThatIsNotTheLayersPages) {
    for (Block file : {Block::kNone, Block::kHeap, Block::kForeign}) {
        SCOPED_TRACE(static_cast<int>(file));
        const uint32_t address = WriteRoute(image_.base(), file);
        uint32_t result = 0x13579BDFu;
        EXPECT_FALSE(tc::TrackRouteFree(image_.base(), kRoute, &result));
        EXPECT_EQ(result, 0x13579BDFu);
        EXPECT_EQ(W(kRoute + 0), address);
        EXPECT_EQ(W(kRoute + 4), kSliceTotal);
        EXPECT_EQ(W(kRoute + 8), kRouteState);
        if (file == Block::kHeap) {
            EXPECT_TRUE(memory::IsHeapBlock(address));
        }
    }
}

// The native runs only with native_collision_world and native_heap both on
// and the calling thread not keeping the game's own heap; otherwise the
// translated form runs (and frees the same pages through the release
// override).
struct SwitchCase {
    const char* name;
    bool collision_world, native_heap, keeps_own_heap;
    bool native;
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class TrackFreesSwitches : public TrackFrees, public testing::WithParamInterface<SwitchCase> {};

TEST_P(TrackFreesSwitches, ChooseTheForm) {
    const SwitchCase& c = GetParam();
    const MeshBlocks mesh = WriteMesh(image_.base(), {"ScratchAndFile", Block::kPages, Block::kPages, Block::kPages});
    const uint32_t route = WriteRoute(image_.base(), Block::kPages);
    ScopedSwitch heap{FLAGS_native_heap_storage_(), c.native_heap};
    const uint8_t saved = guest::t_native_switch;
    if (c.keeps_own_heap) guest::t_native_switch |= guest::kKeepOwnHeap;
    for (const auto& [function, record] : {std::pair{&sub_820F6940, kMesh}, std::pair{&sub_820F8618, kRoute}}) {
        SCOPED_TRACE(record);
        guest::store_be<uint32_t>(image_.base(), kBackChain, kSentinel);
        ScopedSwitch form{FLAGS_native_collision_world_storage_(), c.collision_world};
        PPCContext ctx = FreeCall(record);
        function(ctx, image_.base());
        EXPECT_EQ(W(kBackChain) == kSentinel, c.native) << "which form ran";
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
        EXPECT_EQ(W(record + 0), 0u);
    }
    guest::t_native_switch = saved;
    for (uint32_t a : mesh.All()) EXPECT_FALSE(memory::IsPages(a)) << a;
    EXPECT_FALSE(memory::IsPages(route));
}

INSTANTIATE_TEST_SUITE_P(Settings, TrackFreesSwitches,
                         testing::Values(SwitchCase{"AllOn", true, true, false, true},
                                         SwitchCase{"CollisionWorldOff", false, true, false, false},
                                         SwitchCase{"NativeHeapOff", true, false, false, false},
                                         SwitchCase{"ThreadKeepsTheGamesHeap", true, true, true, false}),
                         [](const testing::TestParamInfo<SwitchCase>& info) { return info.param.name; });

// The course's unload on a course as a race leaves it: a world of two
// objects, the course object from operator new, the mesh with its scratch
// block, page and file, and the route's file.
struct CourseBlocks {
    std::vector<uint32_t> heap;   // world, object array, pairs, contacts, course object
    std::vector<uint32_t> pages;  // scratch page, scratch block, mesh file, route file
    uint32_t hits = 0, course = 0;
};

CourseBlocks BuildCourse(uint8_t* base) {
    WorldTest::Create(base, 2, 3, 4);
    CourseBlocks b;
    const uint32_t w = WorldTest::WorldOf(base);
    auto word = [&](uint32_t a) { return guest::load_be<uint32_t>(base, a); };
    b.course = memory::crt::OperatorNew(base, 4).value_or(0);
    guest::store_be<uint32_t>(base, b.course, 4);
    guest::store_be<uint32_t>(base, tc::kCourseCollisionGlobal, b.course);
    tc::NoteOwnerStored();  // a new owner, as a load stores one
    b.heap = {w, word(w + cw::kObjects) - cw::kArrayHeader, word(w + cw::kPairs), word(w + cw::kContacts), b.course};
    b.hits = word(w + cw::kHitBuffer);
    const uint32_t scratch = memory::AllocPages(8, 0x1000);
    const uint32_t page = memory::AllocPages(8192, 0x1000);
    guest::store_be<uint32_t>(base, scratch + 4, page);
    const uint32_t mesh_file = memory::AllocPages(0x2400, 0x1000);
    guest::store_be<uint32_t>(base, tc::kMeshRecord + 0, scratch);
    guest::store_be<uint32_t>(base, tc::kMeshRecord + 4, mesh_file);
    guest::store_be<uint32_t>(base, tc::kMeshRecord + 8, kMeshState);
    const uint32_t route_file = memory::AllocPages(0x6000, 0x1000);
    guest::store_be<uint32_t>(base, tc::kRouteRecord + 0, route_file);
    guest::store_be<uint32_t>(base, tc::kRouteRecord + 4, kSliceTotal);
    guest::store_be<uint32_t>(base, tc::kRouteRecord + 8, kRouteState);
    b.pages = {page, scratch, mesh_file, route_file};
    return b;
}

struct CourseView {
    std::vector<bool> heap, pages;
    bool hits = false;
    uint32_t next_block = 0, next_pages = 0;
    bool operator==(const CourseView&) const = default;
};

CourseView ViewOf(uint8_t* base, const CourseBlocks& b) {
    CourseView v;
    for (uint32_t a : b.heap) v.heap.push_back(memory::IsHeapBlock(a));
    for (uint32_t a : b.pages) v.pages.push_back(memory::IsPages(a));
    v.hits = memory::IsHeapBlock(b.hits);
    v.next_block = memory::crt::OperatorNew(base, 72).value_or(0);
    v.next_pages = memory::AllocPages(0x1000, 0x1000);
    return v;
}

// Translated (every switch off) and native (through the override) on fresh
// heaps over two copies of one image: the same words, r3 (the course
// object's address, handed to operator delete last), the same blocks freed:
// the world's, the mesh's, the route's and the course object; the hit block
// kept as the title keeps it; the records {0, 0, state} and {0, total, 0};
// the course global still naming the freed object.
TEST_F(TrackFrees, UnloadFormsFreeTheWorldMeshRouteAndCourseObjectAlike) {
    CourseView views[2];
    const auto run = [&](bool native) {
        return [&, native](PPCContext& ctx, uint8_t* base) {
            heap_.Over(base);
            const CourseBlocks blocks = BuildCourse(base);
            if (native) {
                ASSERT_TRUE(car_physics::CollisionWorldDestroyable(base));
            }
            ctx = MakeContext(kEntryR1);
            ctx.lr = 0x82170600u;
            ScopedSwitch physics{FLAGS_native_car_physics_storage_(), native};
            ScopedSwitch shapes{FLAGS_native_collision_storage_(), native};
            RunOverride(&sub_820FEFB0, ctx, base, native);
            EXPECT_EQ(static_cast<uint32_t>(ctx.lr), 0x82170600u);
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), blocks.course);
            views[native] = ViewOf(base, blocks);
            EXPECT_EQ(guest::load_be<uint32_t>(base, tc::kCourseCollisionGlobal), blocks.course);
        };
    };
    const auto outcome =
        test_support::RunTwoForms(image_, MakeContext(kEntryR1), run(false), run(true), StackBelowEntry());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(views[0], views[1]);
    for (size_t k = 0; k < views[1].heap.size(); ++k) EXPECT_FALSE(views[1].heap[k]) << k;
    for (size_t k = 0; k < views[1].pages.size(); ++k) EXPECT_FALSE(views[1].pages[k]) << k;
    EXPECT_TRUE(views[1].hits);
}

// The records and the world global the native unload leaves, on the test's
// own image.
TEST_F(TrackFrees, NativeUnloadLeavesTheRecordsFreedAndTheWorldGlobalCleared) {
    const CourseBlocks blocks = BuildCourse(image_.base());
    ASSERT_TRUE(tc::TrackCollisionUnload(image_.base()));
    EXPECT_EQ(World(), 0u);
    EXPECT_EQ(W(tc::kMeshRecord + 0), 0u);
    EXPECT_EQ(W(tc::kMeshRecord + 4), 0u);
    EXPECT_EQ(W(tc::kMeshRecord + 8), kMeshState);
    EXPECT_EQ(W(tc::kRouteRecord + 0), 0u);
    EXPECT_EQ(W(tc::kRouteRecord + 4), kSliceTotal);
    EXPECT_EQ(W(tc::kRouteRecord + 8), 0u);
    EXPECT_EQ(W(tc::kCourseCollisionGlobal), blocks.course);
    EXPECT_FALSE(memory::IsHeapBlock(blocks.course));
    EXPECT_TRUE(fakes_.Calls().empty());
}

// Each native logs its label once, the frees also when the unload runs them;
// the mesh's preparation with its scratch set-up, and its completion.
TEST_F(TrackFrees, EachNativeLogsItsLabelOnce) {
    const std::string text = test_support::LogOfAChild("QEL_TRACK_FREES_ONCE_LOG", "track-frees-once", [this] {
        for (int twice = 0; twice < 2; ++twice) {
            heap_.Over(image_);
            BuildCourse(image_.base());
            PPCContext ctx = MakeContext(kEntryR1);
            sub_820FEFB0(ctx, image_.base());
            WriteMesh(image_.base(), {"ScratchAndFile", Block::kPages, Block::kPages, Block::kPages});
            WriteRoute(image_.base(), Block::kPages);
            ctx = FreeCall(kMesh);
            sub_820F6940(ctx, image_.base());
            ctx = FreeCall(kRoute);
            sub_820F8618(ctx, image_.base());
            ctx = FreeCall(kMesh);
            sub_820F68E8(ctx, image_.base());  // TrackMesh::Prepare
            const uint32_t file = memory::AllocPages(8, 0x1000);
            guest::store_be<uint32_t>(image_.base(), file + 4, 8);  // a mesh of no sections
            guest::store_be<uint32_t>(image_.base(), kMesh + 4, file);
            tc::NoteCourseRead(kMesh, file, 8, 1);
            ctx = MakeContext(kEntryR1);
            ctx.r6 = kMesh;
            sub_820F69B0(ctx, image_.base());  // TrackMesh::OnLoaded
        }
    });
    const auto labels = test_support::NativeLabelCounts(text);
    for (const char* label : {"sub_820FEFB0 TrackCollision::Unload", "sub_820F6940 TrackMesh::Free",
                              "sub_820F8618 TrackRoute::Free", "sub_820F68E8 TrackMesh::Prepare",
                              "sub_820F6898 TrackMesh::InitScratch", "sub_820F69B0 TrackMesh::OnLoaded"}) {
        const auto found = labels.find(label);
        ASSERT_NE(found, labels.end()) << label;
        EXPECT_EQ(found->second, 1) << label;
    }
}

// A second unload with no load in between: the owner's global still names
// the object the first unload deleted. Both forms skip its delete with an
// error line (the title's operator delete is never asked), and free what
// else there is as before.
class SecondUnload : public TrackFrees, public testing::WithParamInterface<bool> {};

TEST_P(SecondUnload, SkipsTheDeleteOfTheOwnerTheFirstDeletedWithALine) {
    test_support::LogFileCapture log{"qel_second_unload"};
    const bool native = GetParam();
    const CourseBlocks blocks = BuildCourse(image_.base());
    PPCContext ctx = MakeContext(kEntryR1);
    sub_820FEFB0(ctx, image_.base());
    ASSERT_FALSE(memory::IsHeapBlock(blocks.course));
    ASSERT_EQ(W(tc::kCourseCollisionGlobal), blocks.course);
    if (native) {
        // What the native needs to run: a world it can tear down and a route file.
        Create(image_.base(), 1, 2, 2);
        image_.Write<uint32_t>(tc::kRouteRecord + 0, memory::AllocPages(0x1000, 0x1000));
    }
    fakes_.BindBody(0x825A70E8u);  // the title's operator delete, which nothing may ask
    ScopedSwitch form{FLAGS_native_collision_world_storage_(), native};
    ScopedSwitch physics{FLAGS_native_car_physics_storage_(), native};
    guest::store_be<uint32_t>(image_.base(), kBackChain, kSentinel);
    ctx = MakeContext(kEntryR1);
    sub_820FEFB0(ctx, image_.base());
    EXPECT_EQ(W(kBackChain) == kSentinel, native) << "which form ran";
    EXPECT_TRUE(fakes_.CallsTo(0x825A70E8u).empty());
    EXPECT_EQ(W(tc::kCourseCollisionGlobal), blocks.course);
    EXPECT_EQ(World(), 0u);
    EXPECT_EQ(W(tc::kRouteRecord + 0), 0u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "TrackCollision::Unload: the course collision owner 0x"), 1u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "was deleted by an earlier unload"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Forms, SecondUnload, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Native" : "Translated"; });

// Each check of the native unload fails on its own, before anything is
// changed: the world, the mesh's blocks, the route's file and the course
// object untouched, nothing called.
enum Spoil : int {
    kScratchForeign,
    kScratchPageHeap,
    kMeshFileForeign,
    kRouteFileZero,
    kRouteFileHeap,
    kCourseObjectPages,
    kCourseObjectForeign,
};

class NativeUnloadDeclines : public TrackFrees, public testing::WithParamInterface<std::pair<const char*, Spoil>> {};

TEST_P(NativeUnloadDeclines, ChangingNothing) {
    const CourseBlocks blocks = BuildCourse(image_.base());
    const uint32_t world = World();
    switch (GetParam().second) {
        case kScratchForeign: image_.Write<uint32_t>(tc::kMeshRecord + 0, kForeign); break;
        case kScratchPageHeap: image_.Write<uint32_t>(blocks.pages[1] + 4, memory::Alloc(64, 0)); break;
        case kMeshFileForeign: image_.Write<uint32_t>(tc::kMeshRecord + 4, kForeign); break;
        case kRouteFileZero: image_.Write<uint32_t>(tc::kRouteRecord + 0, 0); break;
        case kRouteFileHeap: image_.Write<uint32_t>(tc::kRouteRecord + 0, memory::Alloc(64, 0)); break;
        case kCourseObjectPages: image_.Write<uint32_t>(tc::kCourseCollisionGlobal, memory::AllocPages(4, 0x1000)); break;
        case kCourseObjectForeign: image_.Write<uint32_t>(tc::kCourseCollisionGlobal, kForeign); break;
    }
    ASSERT_TRUE(car_physics::CollisionWorldDestroyable(image_.base()));
    const std::vector<uint8_t> before(image_.base() + tc::kRouteRecord, image_.base() + tc::kCourseCollisionGlobal + 4);

    EXPECT_FALSE(tc::TrackCollisionUnload(image_.base()));

    EXPECT_EQ(World(), world);
    EXPECT_EQ(std::vector<uint8_t>(image_.base() + tc::kRouteRecord, image_.base() + tc::kCourseCollisionGlobal + 4),
              before);
    for (uint32_t a : blocks.heap) EXPECT_TRUE(memory::IsHeapBlock(a)) << a;
    for (uint32_t a : blocks.pages) EXPECT_TRUE(memory::IsPages(a)) << a;
    EXPECT_TRUE(fakes_.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Checks, NativeUnloadDeclines,
                         testing::Values(std::pair{"ScratchForeign", kScratchForeign},
                                         std::pair{"ScratchPageAHeapBlock", kScratchPageHeap},
                                         std::pair{"MeshFileForeign", kMeshFileForeign},
                                         std::pair{"RouteWithoutFile", kRouteFileZero},
                                         std::pair{"RouteFileAHeapBlock", kRouteFileHeap},
                                         std::pair{"CourseObjectIsPages", kCourseObjectPages},
                                         std::pair{"CourseObjectForeign", kCourseObjectForeign}),
                         [](const auto& info) { return std::string(info.param.first); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace collision_test
