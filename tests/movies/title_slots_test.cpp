// The title's movie slots as translated, against a model of their rules:
// which calls of the wrapper and of the platform movie player each makes
// and the state word it leaves, with the platform player stood in; the
// movie in the middle of the window and at its top.
#include <vector>

#include "movies/flags.h"
#include "records/movies.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

// The tests enter a slot by two names: the __imp__ one is the translated body itself, and the
// plain one is what the switch test and the state read also go through.
extern "C" void sub_820AE958(PPCContext&, uint8_t*);
extern "C" void sub_820AEA80(PPCContext&, uint8_t*);
PPC_FUNC(__imp__sub_820AE4E0);
PPC_FUNC(__imp__sub_820AE828);
PPC_FUNC(__imp__sub_820AE898);
PPC_FUNC(__imp__sub_820AE8F8);
PPC_FUNC(__imp__sub_820AE958);
PPC_FUNC(__imp__sub_820AEA80);

namespace {
namespace QEL_TEST_UNIT {

namespace gm = movies::guest_movie;
using test_support::GuestImage;

constexpr uint32_t kWrapperSlot5 = 0x82400100u;  // the wrapper's table's slot 5
constexpr uint32_t kWrapper = test_support::kScratch + 0x800;
constexpr uint32_t kWrapperTable = test_support::kScratch + 0x900;
constexpr uint32_t kPlayer = test_support::kScratch + 0xA00;
// The second movie ends exactly at the top of the 32-bit address space, so a form that lets a
// field's address carry past 32 bits or wrap would miss its words.
constexpr uint32_t kMovies[] = {test_support::kScratch + 0x2000, 0u - gm::kSize};

enum Slot { kStart, kStop, kPause, kResume };
// Indexed by Slot, so the order here has to follow the enumerators.
PPCFunc* const kForms[] = {&__imp__sub_820AE4E0, &__imp__sub_820AE828, &__imp__sub_820AE898, &__imp__sub_820AE8F8};

// The model: the state after the slot and the calls it makes, by address.
struct Expected {
    uint32_t state;
    std::vector<uint32_t> calls;
};
// Pause takes state 2 to 3, resume takes 3 back to 2, and stop takes either to 1. Start takes any
// nonzero state to 2, even 0xFFFFFFFF. None of them acts unless the status is the loaded one.
Expected Model(Slot slot, uint32_t status, uint32_t state) {
    const bool loaded = status == gm::kLoaded;
    switch (slot) {
        case kStart:
            if (loaded && state != 0) return {2, {kWrapperSlot5}};
            break;
        case kStop:
            if (loaded && (state == 2 || state == 3)) return {1, {kWrapperSlot5, gm::kPlayerStop}};
            break;
        case kPause:
            if (loaded && state == 2) return {3, {kWrapperSlot5, gm::kPlayerPause}};
            break;
        case kResume:
            if (loaded && state == 3) return {2, {kWrapperSlot5, gm::kPlayerResume}};
            break;
    }
    // A refused slot keeps the state and makes no call at all, not even the wrapper's for the
    // player.
    return {state, {}};
}

class TitleSlotTest : public ::testing::Test {
protected:
    TitleSlotTest() {
        image_.Write<uint32_t>(kWrapper, kWrapperTable);
        image_.Write<uint32_t>(kWrapperTable + 4 * gm::kWrapperSlotPlayer, kWrapperSlot5);
        // The fake reads player_ when it is called, so a test can swap the player, or set it to
        // zero, between runs.
        fakes_.Bind(kWrapperSlot5, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kWrapper);
            ctx.r3 = player_;
        });
        for (uint32_t call : {gm::kPlayerStop, gm::kPlayerPause, gm::kPlayerResume}) {
            // The model has the state move whatever the player returns, so these calls answer with
            // a nonzero value.
            fakes_.Bind(call, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0xDEAD; });
        }
        fakes_.Bind(gm::kPlayerSetRectangle, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t at = static_cast<uint32_t>(ctx.r4);
            // The four words are copied during the call, because r4 is just an address and its
            // memory may be reused once the form goes on.
            rectangle_ = {image_.Read<uint32_t>(at), image_.Read<uint32_t>(at + 4), image_.Read<uint32_t>(at + 8),
                          image_.Read<uint32_t>(at + 12)};
        });
        fakes_.Bind(gm::kPlayerRender, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = render_status_; });
    }
    // A run can change the state word, so this has to come before each one.
    void Place(uint32_t movie, uint32_t status, uint32_t state) {
        image_.Write<uint32_t>(movie + gm::kWrapper, kWrapper);
        image_.Write<uint32_t>(movie + gm::kJobStatus, status);
        image_.Write<uint32_t>(movie + gm::kState, state);
    }
    // Runs a form as a caller would and checks that it kept the caller's
    // stack pointer and saved registers.
    void Run(PPCFunc* form, uint32_t movie, PPCContext* out = nullptr) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = movie;
        // A leftover value in r4 makes the stop check for a zero argument pass only if the form
        // sets r4 itself.
        ctx.r4 = 0x4444;
        ctx.r30 = 0x3030;
        ctx.r31 = 0x3131;
        const uint64_t r1 = ctx.r1;
        form(ctx, image_.base());
        EXPECT_EQ(ctx.r1, r1);
        EXPECT_EQ(ctx.r30, 0x3030u);
        EXPECT_EQ(ctx.r31, 0x3131u);
        if (out) *out = ctx;
    }
    // The calls since the mark.
    std::vector<test_support::RecordedCall> NewCalls() const {
        // The fakes' record grows through the whole test. A test sets mark_ to its size before a
        // run, and dropping that many from this copy leaves the run's own calls.
        auto calls = fakes_.Calls();
        calls.erase(calls.begin(), calls.begin() + static_cast<ptrdiff_t>(mark_));
        return calls;
    }
    std::vector<uint32_t> CallAddresses() const {
        std::vector<uint32_t> addresses;
        for (const auto& call : NewCalls()) addresses.push_back(call.address);
        return addresses;
    }

    GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    uint32_t player_ = kPlayer;
    uint32_t render_status_ = 0;
    std::vector<uint32_t> rectangle_;
    size_t mark_ = 0;
};

TEST_F(TitleSlotTest, TheStateSlotsFollowTheirRules) {
    for (const uint32_t movie : kMovies) {
        for (const uint32_t status : {0u, 1u, 3u, 7u}) {
            // States 4 and 0xFFFFFFFF lie outside those that stop, pause and resume accept, so
            // these three must leave them alone while start still turns them into 2.
            for (const uint32_t state : {0u, 1u, 2u, 3u, 4u, 0xFFFFFFFFu}) {
                for (const Slot slot : {kStart, kStop, kPause, kResume}) {
                    mark_ = fakes_.Calls().size();
                    Place(movie, status, state);
                    Run(kForms[slot], movie);
                    const Expected expected = Model(slot, status, state);
                    SCOPED_TRACE(::testing::Message() << "slot " << slot << " status " << status << " state "
                                                      << state << " movie " << std::hex << movie);
                    EXPECT_EQ(image_.Read<uint32_t>(movie + gm::kState), expected.state);
                    EXPECT_EQ(image_.Read<uint32_t>(movie + gm::kJobStatus), status);
                    // An assertion that ends the test, since the code below indexes the second
                    // call and relies on the count being right.
                    ASSERT_EQ(CallAddresses(), expected.calls);
                    if (expected.calls.size() == 2) {
                        // Copied, because NewCalls returns a temporary vector and a reference into
                        // it would dangle after this statement.
                        const PPCContext call = NewCalls()[1].at_entry;
                        EXPECT_EQ(static_cast<uint32_t>(call.r3), kPlayer) << "the wrapper's player";
                        if (slot == kStop) {
                            EXPECT_EQ(static_cast<uint32_t>(call.r4), 0u);
                        }
                    }
                }
            }
        }
    }
}

TEST_F(TitleSlotTest, RenderFrameDrawsIntoTheWholeScreenAndEndsOnTheEndStatus) {
    struct Case {
        uint32_t player;
        uint32_t status;
        uint32_t state_after;  // from state 2
    };
    // Only the first status takes state 2 to 1. Its neighbour one below and a value with just the
    // top bit set leave the movie playing. In the last case there is no player, so the render
    // status is not read.
    const Case cases[] = {
        {kPlayer, 0x16660026u, 1}, {kPlayer, 0, 2}, {kPlayer, 0x16660025u, 2}, {kPlayer, 0x80000000u, 2}, {0, 0, 2},
    };
    for (const uint32_t movie : kMovies) {
        for (const Case& c : cases) {
            mark_ = fakes_.Calls().size();
            // Emptied so that the rectangle of the case before cannot satisfy the check when this
            // run sets none.
            rectangle_.clear();
            player_ = c.player;
            render_status_ = c.status;
            Place(movie, 3, 2);
            Run(&__imp__sub_820AE958, movie);
            EXPECT_EQ(image_.Read<uint32_t>(movie + gm::kState), c.state_after) << std::hex << c.status;
            // Without a player the form stops after asking the wrapper, so there are no second and
            // third calls to look at.
            if (c.player == 0) {
                EXPECT_EQ(CallAddresses(), std::vector<uint32_t>{kWrapperSlot5});
                continue;
            }
            ASSERT_EQ(CallAddresses(),
                      (std::vector<uint32_t>{kWrapperSlot5, gm::kPlayerSetRectangle, gm::kPlayerRender}));
            EXPECT_EQ(rectangle_, (std::vector<uint32_t>{0, 0, 1280, 720}));
            const auto calls = NewCalls();
            EXPECT_EQ(static_cast<uint32_t>(calls[1].at_entry.r3), kPlayer);
            const PPCContext& render = calls[2].at_entry;
            EXPECT_EQ(static_cast<uint32_t>(render.r3), kPlayer);
            // Compared without the cast to 32 bits that r3 gets, so stray high bits in the
            // register would fail too.
            EXPECT_EQ(render.r4, 0u);
            EXPECT_EQ(render.r5, 0u);
        }
    }
}

// With the switch off the slot runs the title's function, which the
// platform player's end status ends.
TEST_F(TitleSlotTest, WithTheSwitchOffTheSlotRunsTheTitlesRenderFrame) {
    test_support::ScopedSwitch off{FLAGS_play_movies_with_ffmpeg_storage_(), false};
    render_status_ = gm::kEndOfMovie;
    Place(kMovies[1], 3, 2);
    Run(&sub_820AE958, kMovies[1]);
    EXPECT_EQ(image_.Read<uint32_t>(kMovies[1] + gm::kState), 1u);
    // Each test gets a new fixture with an empty record, so the count needs no mark.
    EXPECT_EQ(fakes_.CallsTo(gm::kPlayerRender).size(), 1u);
}

TEST_F(TitleSlotTest, GetStateReadsTheStateWordInBothForms) {
    for (const uint32_t movie : kMovies) {
        for (const uint32_t state : {0u, 2u, 0x80000001u}) {
            Place(movie, 0, state);
            for (PPCFunc* form : {&__imp__sub_820AEA80, &sub_820AEA80}) {
                PPCContext ctx = test_support::MakeContext();
                ctx.r3 = movie;
                form(ctx, image_.base());
                // The whole 64-bit register is compared: state 0x80000001 must come back
                // zero-extended, not as 0xFFFFFFFF80000001.
                EXPECT_EQ(ctx.r3, uint64_t{state});
            }
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
