// The transition overlay's and the system prompt's tables of movies: the
// set-ups that load three movies into slots 0 to 2, one movie's load, and
// the release of every slot from the last, translated, against a host model
// of the calls each makes, with recording fakes for the movie record's
// steps, operator new, free, the page release and the archive's cancel. One
// table of cases runs every behaviour on both tables; the prompt's words and
// renderer pair and the overlay's shown word follow apart. The records sit
// in the scratch area and, in one case, end at the top of the guest window.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "qel_pch.h"
#include "records/system_prompt.h"
#include "records/transition_overlay.h"
#include "records/ui_movies.h"
#include "support/caller_context.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

// The translated file request, which one case runs behind its recorder.
extern "C" void __real_sub_8211E798(PPCContext& __restrict ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

namespace to = transition_overlay;
namespace sp = system_prompt;
namespace mv = ui_movies::movie;
using test_support::physics::ConstantSet;

constexpr uint32_t kMovieBytes = 40976;
static_assert(mv::kBytes == kMovieBytes);
// The record that ends at 2^32, and the two below it.
constexpr uint32_t kTopRecord = static_cast<uint32_t>(0x100000000ull - kMovieBytes);

// The calls the tables make, as one ordered record.
enum Kind : uint32_t { kNew, kConstruct, kLists, kLoadFile, kCancel, kPageFree, kDestruct, kFree, kRenderer };
struct Event {
    Kind kind;
    uint32_t a = 0, b = 0, c = 0;
    bool operator==(const Event&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << "{" << e.kind << " 0x" << std::hex << e.a << " 0x" << e.b << " 0x" << e.c << std::dec << "}";
}
uint32_t R(uint64_t reg) { return static_cast<uint32_t>(reg); }

// One table and the functions over it.
struct TableCase {
    const char* name;
    PPCFunc* set_up;
    PPCFunc* load;
    PPCFunc* destroy;
    uint32_t slots, count;
    bool prompt;  // the prompt's set-up reads its resources from the title's data
};
std::ostream& operator<<(std::ostream& os, const TableCase& c) { return os << c.name; }

const TableCase kTables[] = {
    {"TransitionOverlay", &sub_82247B98, &sub_82247AA0, &sub_82247B28, to::statics::kMovies,
     to::statics::kMovieCount, false},
    {"SystemPrompt", &sub_82291328, &sub_822912A0, &sub_82291408, sp::statics::kTable, sp::statics::kMovieCount,
     true},
};

// The prompt's graphics object: its slot 8 gives the context, whose slots 1
// and 2 give the renderer pair.
constexpr uint32_t kGraphics = test_support::kScratch + 0x00F00000u;
constexpr uint32_t kGraphicsTable = kGraphics + 0x40, kContext = kGraphics + 0x80, kContextTable = kGraphics + 0xC0;
constexpr uint32_t kContextSlotFn = 0x825EF100u, kListSlotFn = 0x825EF110u, kRendererSlotFn = 0x825EF120u;
constexpr uint32_t kListValue = 0x4C150001u, kRendererValue = 0x4D150002u;

class MovieTables : public testing::TestWithParam<TableCase> {
protected:
    void SetUp() override {
        test_support::physics::WriteTitleConstants(image_, set_);
        fakes_.BindBody(to::fn::kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
            events_.push_back({kNew, R(ctx.r3)});
            uint32_t block = 0;
            if (!blocks_.empty()) {
                block = blocks_.front();
                blocks_.pop_front();
            }
            ctx.r3 = block;
        });
        // The constructor answers the record, as the title's does.
        Log(to::fn::kConstruct, [](const PPCContext& c) { return Event{kConstruct, R(c.r3)}; });
        Log(to::fn::kInitAnimationLists, [](const PPCContext& c) { return Event{kLists, R(c.r3)}; });
        fakes_.BindBody(to::fn::kLoadFile, [this](PPCContext& ctx, uint8_t* base) {
            events_.push_back({kLoadFile, R(ctx.r3), R(ctx.r4)});
            if (real_load_file_) __real_sub_8211E798(ctx, base);
        });
        Log(to::fn::kDestruct, [](const PPCContext& c) { return Event{kDestruct, R(c.r3)}; });
        Log(to::fn::kFree, [](const PPCContext& c) { return Event{kFree, R(c.r3)}; });
        Log(0x82295330u, [](const PPCContext& c) { return Event{kPageFree, R(c.r3), R(c.r4), R(c.r5)}; });
        Log(sp::fn::kSetRenderer, [](const PPCContext& c) { return Event{kRenderer, R(c.r3), R(c.r4)}; });
        fakes_.BindBody(ui_movies::fn::kCancel, [this](PPCContext& ctx, uint8_t* base) {
            events_.push_back({kCancel, R(ctx.r3)});
            if (completes_during_cancel_) {
                guest::store_be<uint32_t>(base, pending_movie_ + mv::kLoadState, ui_movies::load_state::kIdle);
            }
            ctx.r3 = 1;  // withdrawn from the queue
        });
        // The graphics object of the prompt's renderer pair.
        image_.Write<uint32_t>(sp::renderer::kGraphics, kGraphics);
        image_.Write<uint32_t>(kGraphics, kGraphicsTable);
        image_.Write<uint32_t>(kGraphicsTable + 4 * sp::renderer::kContextSlot, kContextSlotFn);
        image_.Write<uint32_t>(kContext, kContextTable);
        image_.Write<uint32_t>(kContextTable + 4 * sp::renderer::kListSlot, kListSlotFn);
        image_.Write<uint32_t>(kContextTable + 4 * sp::renderer::kRendererSlot, kRendererSlotFn);
        fakes_.Bind(kContextSlotFn, [this](PPCContext& ctx, uint8_t*) {
            slot_calls_.push_back({sp::renderer::kContextSlot, R(ctx.r3)});
            ctx.r3 = kContext;
        });
        fakes_.Bind(kListSlotFn, [this](PPCContext& ctx, uint8_t*) {
            slot_calls_.push_back({sp::renderer::kListSlot, R(ctx.r3)});
            ctx.r3 = kListValue;
        });
        fakes_.Bind(kRendererSlotFn, [this](PPCContext& ctx, uint8_t*) {
            slot_calls_.push_back({sp::renderer::kRendererSlot, R(ctx.r3)});
            ctx.r3 = kRendererValue;
        });
    }
    template <class Make>
    void Log(uint32_t address, Make make) {
        fakes_.BindBody(address, [this, make](PPCContext& ctx, uint8_t*) { events_.push_back(make(ctx)); });
    }
    void UseSet(ConstantSet set) {
        set_ = set;
        test_support::physics::WriteTitleConstants(image_, set_);
    }

    // The archive resource of movie i of the case's table.
    uint32_t Resource(uint32_t i) const {
        if (!GetParam().prompt) return to::kResources[i];
        return test_support::physics::TitleWordValue(sp::statics::ResourceId(i), set_);
    }
    uint32_t Slot(uint32_t i) const { return image_.Read<uint32_t>(GetParam().slots + 4 * i); }
    uint32_t Count() const { return image_.Read<uint32_t>(GetParam().count); }

    // What one load asks by the tables' rules: the record, and for one that
    // was given, its construction, lists and file.
    static void ExpectLoad(std::vector<Event>& e, uint32_t record, uint32_t resource) {
        e.push_back({kNew, kMovieBytes});
        if (record == 0) return;
        e.push_back({kConstruct, record});
        e.push_back({kLists, record});
        e.push_back({kLoadFile, record, resource});
    }
    // What the prompt's set-up does after its loads.
    static void ExpectRenderer(std::vector<Event>& e) { e.push_back({kRenderer, kRendererValue, kListValue}); }
    std::vector<Event> ExpectedSetUp(const std::vector<uint32_t>& records) const {
        std::vector<Event> e;
        for (uint32_t i = 0; i < records.size(); ++i) ExpectLoad(e, records[i], Resource(i));
        if (GetParam().prompt) ExpectRenderer(e);
        return e;
    }
    // The release of the given slots, from the last: each non-null movie
    // destroyed, then its record freed.
    static std::vector<Event> ExpectedDestroy(const std::vector<uint32_t>& slots) {
        std::vector<Event> e;
        for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
            if (*it == 0) continue;
            e.push_back({kDestruct, *it});
            e.push_back({kFree, *it});
        }
        return e;
    }

    PPCContext Run(PPCFunc* function, uint64_t r3 = 0) {
        PPCContext ctx = test_support::CallerContext(static_cast<uint32_t>(r3));
        const uint64_t sp_before = ctx.r1;
        function(ctx, image_.base());
        EXPECT_EQ(ctx.r1, sp_before);
        EXPECT_EQ(ctx.r31, 0x3131313131313131ull) << "r31 given back";
        EXPECT_EQ(ctx.r30, 0x3030303030303030ull) << "r30 given back";
        EXPECT_EQ(ctx.r29, 0x2929292929292929ull) << "r29 given back";
        return ctx;
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    ConstantSet set_ = ConstantSet::kScrambled;
    std::deque<uint32_t> blocks_;
    std::vector<Event> events_;
    std::vector<std::pair<uint32_t, uint32_t>> slot_calls_;  // {slot, r3}
    bool completes_during_cancel_ = false;
    bool real_load_file_ = false;
    uint32_t pending_movie_ = 0;
};

TEST_P(MovieTables, SetUpLoadsTheThreeMoviesIntoSlotsZeroToTwoInOrder) {
    struct Placement {
        const char* where;
        uint32_t first;
    };
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        for (const Placement& p : {Placement{"scratch", test_support::kScratch + 0x10u},
                                   Placement{"top of the window", kTopRecord - 2 * kMovieBytes}}) {
            SCOPED_TRACE(p.where);
            UseSet(set);
            image_.Write<uint32_t>(GetParam().count, 0);
            events_.clear();
            const std::vector<uint32_t> records = {p.first, p.first + kMovieBytes, p.first + 2 * kMovieBytes};
            blocks_.assign(records.begin(), records.end());
            Run(GetParam().set_up, 0xBADu);
            EXPECT_EQ(events_, ExpectedSetUp(records));
            EXPECT_EQ(Count(), 3u);
            for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Slot(i), records[i]) << "slot " << i;

            events_.clear();
            Run(GetParam().destroy);
            EXPECT_EQ(events_, ExpectedDestroy(records));
            EXPECT_EQ(Count(), 0u);
        }
    }
}

TEST_P(MovieTables, ALoadStoresItsMovieInTheSlotOfTheCount) {
    image_.Write<uint32_t>(GetParam().count, 5);
    blocks_ = {test_support::kScratch + 0x200u};
    Run(GetParam().load, 0x12345u);
    std::vector<Event> expected;
    ExpectLoad(expected, test_support::kScratch + 0x200u, 0x12345u);
    EXPECT_EQ(events_, expected);
    EXPECT_EQ(Slot(5), test_support::kScratch + 0x200u);
    EXPECT_EQ(Count(), 6u);
}

TEST_P(MovieTables, ARefusedAllocationLeavesItsSlotEmptyAndTheOthersInTheirSlots) {
    const uint32_t a = test_support::kScratch + 0x10u, c = test_support::kScratch + 0x30000u;
    blocks_ = {a, 0, c};
    Run(GetParam().set_up);
    EXPECT_EQ(events_, ExpectedSetUp({a, 0, c})) << "nothing is built or loaded at guest 0";
    EXPECT_EQ(Count(), 3u);
    EXPECT_EQ(Slot(0), a);
    EXPECT_EQ(Slot(1), 0u);
    EXPECT_EQ(Slot(2), c);

    events_.clear();
    Run(GetParam().destroy);
    EXPECT_EQ(events_, ExpectedDestroy({a, 0, c}));
    EXPECT_EQ(Count(), 0u);
}

TEST_P(MovieTables, DestroyReleasesFromTheLastSlotSkipsEmptySlotsAndKeepsThePointers) {
    const std::vector<uint32_t> slots = {test_support::kScratch + 0x1000u, 0, test_support::kScratch + 0x20000u,
                                         test_support::kScratch + 0x40000u};
    for (uint32_t i = 0; i < slots.size(); ++i) image_.Write<uint32_t>(GetParam().slots + 4 * i, slots[i]);
    image_.Write<uint32_t>(GetParam().count, static_cast<uint32_t>(slots.size()));
    Run(GetParam().destroy);
    EXPECT_EQ(events_, ExpectedDestroy(slots));
    EXPECT_EQ(Count(), 0u);
    for (uint32_t i = 0; i < slots.size(); ++i) EXPECT_EQ(Slot(i), slots[i]) << "stale pointer in slot " << i;
}

TEST_P(MovieTables, DestroyBeforeAnySetUpOrWithANegativeCountDoesNothing) {
    for (const uint32_t count : {0u, 0xFFFFFFFFu, 0x80000000u}) {
        image_.Write<uint32_t>(GetParam().slots, test_support::kScratch + 0x10u);
        image_.Write<uint32_t>(GetParam().count, count);
        events_.clear();
        Run(GetParam().destroy);
        EXPECT_TRUE(events_.empty()) << std::hex << count;
        EXPECT_EQ(Count(), count);
    }
}

TEST_P(MovieTables, ASecondSetUpKeepsTheLoadedMoviesAndLoadsNone) {
    const std::vector<uint32_t> records = {test_support::kScratch + 0x10u, test_support::kScratch + 0x10020u,
                                           test_support::kScratch + 0x20030u};
    blocks_.assign(records.begin(), records.end());
    Run(GetParam().set_up);
    events_.clear();
    blocks_ = {test_support::kScratch + 0x80000u};
    Run(GetParam().set_up);
    std::vector<Event> expected;
    if (GetParam().prompt) ExpectRenderer(expected);
    EXPECT_EQ(events_, expected) << "no movie loaded over the first three";
    EXPECT_EQ(Count(), 3u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Slot(i), records[i]);

    // Released, the table takes a set-up again.
    Run(GetParam().destroy);
    events_.clear();
    const std::vector<uint32_t> again = {test_support::kScratch + 0x90000u, test_support::kScratch + 0xA0000u,
                                         test_support::kScratch + 0xB0000u};
    blocks_.assign(again.begin(), again.end());
    Run(GetParam().set_up);
    EXPECT_EQ(events_, ExpectedSetUp(again));
    EXPECT_EQ(Count(), 3u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Slot(i), again[i]);
}

// A release while a movie's read is still requested: the read is withdrawn
// (and its buffer given back) before the record goes, or, when its
// completion ran meanwhile, only the record goes.
TEST_P(MovieTables, DestroyGivesUpAReadStillRequestedBeforeTheRecordIsFreed) {
    for (const bool completes : {false, true}) {
        SCOPED_TRACE(completes ? "the completion runs during the cancel" : "withdrawn");
        const uint32_t movie = kTopRecord, ticket = 0x7100AB01u, buffer = test_support::kScratch + 0x00800000u;
        image_.Write<uint32_t>(GetParam().slots, movie);
        image_.Write<uint32_t>(GetParam().count, 1);
        image_.Write<uint32_t>(movie + mv::kLoadState, ui_movies::load_state::kRequested);
        image_.Write<uint32_t>(movie + mv::kTicket, ticket);
        image_.Write<uint32_t>(movie + mv::kBuffer, buffer);
        completes_during_cancel_ = completes;
        pending_movie_ = movie;
        events_.clear();
        Run(GetParam().destroy);
        std::vector<Event> expected = {{kCancel, ticket}};
        if (!completes) expected.push_back({kPageFree, buffer, 0, ui_movies::kRelease});
        expected.push_back({kDestruct, movie});
        expected.push_back({kFree, movie});
        EXPECT_EQ(events_, expected);
        EXPECT_EQ(Count(), 0u);
    }
}

TEST_P(MovieTables, ALoadedMovieIsReleasedWithoutTouchingTheArchive) {
    const uint32_t movie = test_support::kScratch + 0x3000u;
    image_.Write<uint32_t>(GetParam().slots, movie);
    image_.Write<uint32_t>(GetParam().count, 1);
    image_.Write<uint32_t>(movie + mv::kLoadState, ui_movies::load_state::kIdle);
    image_.Write<uint32_t>(movie + mv::kTicket, 0x7100AB02u);
    Run(GetParam().destroy);
    EXPECT_EQ(events_, ExpectedDestroy({movie}));
}

// A movie whose file is not requested (the archive knows no such resource):
// it keeps its slot, never becomes loaded, and its release cancels nothing,
// whatever the record's spare words held when the heap handed it out.
TEST_P(MovieTables, AMovieWhoseFileIsNotRequestedIsReleasedWithoutACancel) {
    real_load_file_ = true;
    fakes_.BindBody(0x820A0678u, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });  // Archive::ResourceSize
    const std::vector<uint32_t> records = {test_support::kScratch + 0x10u, kTopRecord - kMovieBytes, kTopRecord};
    for (const uint32_t record : records) {
        image_.Write<uint32_t>(record + mv::kLoadState, ui_movies::load_state::kRequested);  // a last owner's
        image_.Write<uint32_t>(record + mv::kTicket, 0x7100AB03u);
    }
    blocks_.assign(records.begin(), records.end());
    Run(GetParam().set_up);
    EXPECT_EQ(Count(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Slot(i), records[i]);
        EXPECT_EQ(image_.Read<uint32_t>(records[i] + mv::kResource), Resource(i));
        EXPECT_EQ(image_.Read<uint32_t>(records[i] + mv::kLoadState), ui_movies::load_state::kIdle);
        EXPECT_EQ(image_.Read<uint32_t>(records[i] + mv::kLoaded), 0u);
    }
    events_.clear();
    Run(GetParam().destroy);
    EXPECT_EQ(events_, ExpectedDestroy(records)) << "no read to give up";
    EXPECT_EQ(Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothTables, MovieTables, testing::ValuesIn(kTables),
                         [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

// The prompt's set-up: besides its loads, the nine layers-set flags, the
// state and the unread word cleared, the other words left, and the renderer
// pair handed over last: the context's slot 2 first, its slot 1 second.
class PromptSetUp : public MovieTables {};

TEST_P(PromptSetUp, ClearsItsWordsAndHandsTheRendererPairOver) {
    namespace st = sp::statics;
    const std::vector<uint32_t> kept = {st::kMode, st::kQueuedMode, st::kPlayCounters, st::kPlayCounters + 4,
                                        st::kPlayCounters + 8, st::kFrameCounter, st::kCloseRequest};
    for (uint32_t mode = 0; mode < sp::kModes; ++mode) image_.Write<uint32_t>(st::LayersSet(mode), 0x5A000001u + mode);
    image_.Write<uint32_t>(st::kState, 3);
    image_.Write<uint32_t>(st::kUnread, 0x5A0000FFu);
    for (uint32_t i = 0; i < kept.size(); ++i) image_.Write<uint32_t>(kept[i], 0x6B000000u + i);
    blocks_ = {test_support::kScratch + 0x10u, test_support::kScratch + 0x10020u, test_support::kScratch + 0x20030u};
    Run(&sub_82291328);
    for (uint32_t mode = 0; mode < sp::kModes; ++mode) EXPECT_EQ(image_.Read<uint32_t>(st::LayersSet(mode)), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(st::kState), sp::state::kHidden);
    EXPECT_EQ(image_.Read<uint32_t>(st::kUnread), 0u);
    for (uint32_t i = 0; i < kept.size(); ++i) EXPECT_EQ(image_.Read<uint32_t>(kept[i]), 0x6B000000u + i);
    const std::vector<std::pair<uint32_t, uint32_t>> slots = {{8, kGraphics}, {1, kContext}, {8, kGraphics},
                                                              {2, kContext}};
    EXPECT_EQ(slot_calls_, slots);
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.back(), (Event{kRenderer, kRendererValue, kListValue}));
}

INSTANTIATE_TEST_SUITE_P(Prompt, PromptSetUp, testing::Values(kTables[1]),
                         [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

// The overlay's set-up clears its shown word and leaves the current index
// as the image holds it; a transition whose slot the set-up left empty is
// neither shown, advanced nor stopped.
class OverlaySetUp : public MovieTables {};

TEST_P(OverlaySetUp, ClearsTheShownWordAndLeavesTheCurrentIndex) {
    image_.Write<uint32_t>(to::statics::kShown, 1);
    image_.Write<uint32_t>(to::statics::kCurrent, 0x5A5A0002u);
    blocks_ = {test_support::kScratch + 0x10u, test_support::kScratch + 0x10020u, test_support::kScratch + 0x20030u};
    Run(&sub_82247B98);
    EXPECT_EQ(image_.Read<uint32_t>(to::statics::kShown), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(to::statics::kCurrent), 0x5A5A0002u);
}

TEST_P(OverlaySetUp, AnEmptySlotIsNotShownAdvancedOrStopped) {
    const uint32_t a = test_support::kScratch + 0x10u, c = test_support::kScratch + 0x30000u;
    blocks_ = {a, 0, c};
    Run(&sub_82247B98);
    image_.Write<uint32_t>(to::statics::kCurrent, 2);
    for (const uint32_t address : {to::fn::kResetPose, to::fn::kMovieUpdate, to::fn::kStopNamed}) {
        fakes_.BindBody(address, [address](PPCContext& ctx, uint8_t*) {
            ADD_FAILURE() << std::hex << "0x" << address << " called on movie 0x" << static_cast<uint32_t>(ctx.r3);
        });
    }
    events_.clear();
    PPCContext shown = test_support::CallerContext(1);
    shown.r4 = 1;
    shown.r5 = 0xFFFFFFFFu;
    sub_822478D0(shown, image_.base());
    EXPECT_EQ(image_.Read<uint32_t>(to::statics::kCurrent), 2u) << "the refused show names no current index";
    EXPECT_EQ(image_.Read<uint32_t>(to::statics::kShown), 0u);
    const PPCContext updated = Run(&sub_82247898, 1);
    EXPECT_EQ(R(updated.r3), 1u) << "nothing ended";
    Run(&sub_82247A60, 1);
    image_.Write<uint32_t>(to::statics::kCurrent, 1);
    Run(&sub_82247898, 0xFFFFFFFFu);
    Run(&sub_82247A60, 0xFFFFFFFFu);
    EXPECT_TRUE(events_.empty());
}

INSTANTIATE_TEST_SUITE_P(Overlay, OverlaySetUp, testing::Values(kTables[0]),
                         [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
