// The save-game object made: the creation and the constructor over recording
// allocators and a fake update manager, the content arrays' sizes, the
// refused allocations, and the event handler giving the registrations back.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/save_game.h"
#include "support/allocator_fakes.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/title_constants.h"
#include "support/title_end_catcher.h"

namespace save_make_test {

namespace sg = save_game;
namespace mk = save_game::make;
namespace ob = save_game::object;
namespace sl = save_game::slot;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

// The fakes are reached as title code reaches a virtual method: the word at kManager points to the
// table, and table entry k holds kManagerSlots + 4 * k, the code address a fake is bound to.
constexpr uint32_t kManager = 0x40000000u, kManagerTable = 0x40000100u, kManagerSlots = 0x82F03000u;
constexpr uint32_t kParameters = 0x40000200u;
// Markers with no memory behind them here: the tests look for them in the finished object's words
// and never read through them.
constexpr uint32_t kPlayers = 0x41414141u, kUpdateWord = 0x51, kEventWord = 0x52;
constexpr uint32_t kHostListener = 0x4E4F4C53u;
// The most contents per slot, passed in r4. It sets the sizes expected later: 100 records of 308
// bytes make 30800, and 100 status words make 400.
constexpr uint32_t kMost = 100;

struct Placement {
    uint32_t object;  // what operator new answers
    uint32_t heap;    // where the array news are cut from
};
constexpr Placement kLow = {0x40010000u, 0x40100000u};
// The object, or the slot array (the first array new), ending at 2^32.
constexpr Placement kObjectAtTop = {static_cast<uint32_t>(0x100000000ull - ob::kSize), kLow.heap};
// The subtraction is done in 64 bits because 2^32 does not fit a 32-bit word. With 4008 array
// bytes the block starts at 0xFFFFF058, and the address just past its end wraps to 0.
constexpr Placement kSlotsAtTop = {kLow.object, static_cast<uint32_t>(0x100000000ull - mk::kArrayBytes)};

// One call the fakes saw: the update manager's slot, or an allocation.
struct Seen {
    std::string what;
    // For a manager call these are r3 and r4; for an allocation, a is the size asked for and b
    // stays 0.
    uint32_t a = 0, b = 0;
    // Filled for the two registration slots and zero otherwise. The words are copied during the
    // call, so later writes to that guest memory cannot change the record.
    uint32_t delegate[3] = {};
};

// The image, the fakes and what they saw.
struct MakeWorld {
    // The bound lambdas capture this, so a MakeWorld must stay at its address for as long as its
    // fakes can be called.
    explicit MakeWorld(ConstantSet set) {
        test_support::physics::WriteTitleConstants(image, set);
        image.Write<uint32_t>(kManager, kManagerTable);
        for (uint32_t k = 0; k < 5; ++k) image.Write<uint32_t>(kManagerTable + 4 * k, kManagerSlots + 4 * k);
        // Slot 0 has a table entry but no recording fake; calls to slots 1 to 4 are seen as
        // "manager 1" to "manager 4".
        for (uint32_t k = 1; k <= 4; ++k) {
            fakes.Bind(kManagerSlots + 4 * k, [this, k](PPCContext& ctx, uint8_t*) {
                Seen s{"manager " + std::to_string(k), static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4)};
                // r5 is taken as a pointer to a delegate for the registrations alone; for the
                // other slots it is not read.
                if (k == mk::kRegisterTick || k == mk::kRegisterEvent) {
                    for (uint32_t w = 0; w < 3; ++w)
                        s.delegate[w] = image.Read<uint32_t>(static_cast<uint32_t>(ctx.r5) + 4 * w);
                }
                seen.push_back(s);
            });
        }
        image.Write<uint32_t>(kParameters + mk::kParamManager, kManager);
        image.Write<uint32_t>(kParameters + mk::kParamPlayers, kPlayers);
        image.Write<uint32_t>(kParameters + mk::kParamUpdate, kUpdateWord);
        image.Write<uint32_t>(kParameters + mk::kParamEvent, kEventWord);
    }

    // The allocators: operator new answers the placement's object (0 when
    // refused); the array news are cut in turn from the heap, the `refuse`th
    // (from 1) answering 0. Fresh memory is filled with 0x5A.
    void Allocators(Placement at, int refuse_object = 0, int refuse_array = 0) {
        // r3 carries the size in and the pointer out, so the size is recorded before the answer
        // overwrites it. A refused request is therefore still seen.
        test_support::BindTitleAllocator(fakes, mk::kOperatorNew, [this, at, refuse_object](PPCContext& ctx, uint8_t*) {
            seen.push_back({"new", static_cast<uint32_t>(ctx.r3)});
            ctx.r3 = refuse_object ? 0u : at.object;
            // The fill lets a test tell a field the constructor cleared from one it never wrote,
            // which zeroed memory would hide.
            if (ctx.r3) Fill(at.object, ob::kSize);
        });
        // Restarts the heap but not the count in arrays, so refuse_array counts correctly for one
        // Allocators call per world.
        next = at.heap;
        test_support::BindTitleAllocator(fakes, mk::kArrayNew, [this, refuse_array](PPCContext& ctx, uint8_t*) {
            const uint32_t bytes = static_cast<uint32_t>(ctx.r3);
            seen.push_back({"new[]", bytes});
            // The count is raised before the comparison, so it is at least 1 and a refuse_array of
            // 0 refuses nothing. Request 1 is the slot array, 2 the first slot's records, and 9
            // the fourth slot's statuses (1 + 4 * 2).
            if (++arrays == refuse_array) {
                ctx.r3 = 0;
                return;
            }
            ctx.r3 = next;
            const uint32_t used = bytes < 0x10000 ? bytes : 0x10;  // a huge ask gets a token block
            Fill(next, used);
            // Rounds up to the next multiple of 16: 4008 bytes from 0x40100000 end at 0x40100FA8,
            // so the next block starts at 0x40100FB0. The sum is 64 bits wide so that a block
            // ending at 2^32 carries out cleanly and is then cut to 0.
            next = static_cast<uint32_t>((uint64_t{next} + used + 15) & ~15ull);
            // An answer of 0 would read as a refusal, so the heap goes on at a fresh low address.
            // kSlotsAtTop takes this path after its first array.
            if (next == 0) next = 0x40200000u;  // past the top of the window
        });
    }
    void Fill(uint32_t at, uint32_t bytes) {
        for (uint32_t k = 0; k < bytes; ++k) image.Write<uint8_t>(at + k, 0x5A);
    }
    // Runs the creation and checks the calling convention around it: r28 and r31 belong to the
    // caller and must come back unchanged, as must the stack pointer. The whole 64-bit r3 is
    // returned, so stray upper bits fail a comparison with a 32-bit address.
    uint64_t Create() {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kParameters;
        ctx.r4 = kMost;
        ctx.r31 = 0x3131;
        ctx.r28 = 0x2828;
        sub_820A63C8(ctx, image.base());
        EXPECT_EQ(ctx.r31, 0x3131u);
        EXPECT_EQ(ctx.r28, 0x2828u);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100);
        return ctx.r3;
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> order;
        for (const Seen& s : seen) order.push_back(s.what);
        return order;
    }

    // Must stay declared before fakes, whose initialiser takes the image; members are built in
    // declaration order.
    GuestImage image;
    FakeCallees fakes{image};
    std::vector<Seen> seen;
    uint32_t next = 0;
    int arrays = 0;
};

// The world is built from the parameter for each test, so no recorded call or guest memory carries
// over from one constant set to the other.
class SaveMake : public ::testing::TestWithParam<ConstantSet> {
protected:
    MakeWorld w{GetParam()};
};

// Relies on the slot array being the first array request, and so lying exactly at at.heap. Offsets
// are added in 32 bits, as guest addresses are.
void ExpectMadeAt(const MakeWorld& t, Placement at, ConstantSet set) {
    const GuestImage& image = t.image;
    const uint32_t o = at.object;
    auto word = [&](uint32_t address) { return image.Read<uint32_t>(address); };
    EXPECT_EQ(word(o + 0), ob::kVtable);
    // The fake manager writes nothing back, so both registration words must still hold what the
    // parameter block gave.
    EXPECT_EQ(word(o + ob::kUpdateRegistration), kUpdateWord);
    EXPECT_EQ(word(o + ob::kEventRegistration), kEventWord);
    EXPECT_EQ(word(o + ob::kPlayers), kPlayers);
    // The object keeps the address of the first slot, past the array header, not the address the
    // allocator answered.
    EXPECT_EQ(word(o + ob::kSlots), at.heap + mk::kArrayHeader);
    EXPECT_EQ(word(o + ob::kSlotCount), 4u);
    EXPECT_EQ(word(o + ob::kContentFlags), 0x200u);
    EXPECT_EQ(word(o + ob::kListener), kHostListener);
    EXPECT_EQ(word(o + ob::kContentDataSize), 1024u);
    EXPECT_EQ(word(o + ob::kContentFileCount), 1u);
    EXPECT_EQ(word(o + ob::kMostContents), kMost);
    EXPECT_EQ(word(o + ob::kLock), 0u);
    // Guest code addresses in state order: the handler for state s is the word at kHandlers + 4 *
    // s.
    const uint32_t handlers[10] = {0x820A4870u, 0x820A5878u, 0x820A4890u, 0x820A58D8u, 0x820A48B8u,
                                   0x820A59C0u, 0x820A5A88u, 0x820A5BE8u, 0x820A5E68u, 0x820A6010u};
    for (uint32_t s = 0; s < 10; ++s) EXPECT_EQ(word(o + ob::kHandlers + 4 * s), handlers[s]) << "state " << s;
    // The root name and its NUL; the rest of the 28 bytes as they were.
    const uint32_t name = test_support::physics::TitleWordValue(0x820021E0u, set);
    EXPECT_EQ(word(o + ob::kRootName), name);
    // The name and its NUL fill four bytes; the fifth still holding the fill shows that the copy
    // stopped there.
    EXPECT_EQ(image.Read<uint8_t>(o + ob::kRootName + 4), 0x5Au);

    EXPECT_EQ(word(at.heap), 4u);  // the array header's count
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t s = at.heap + mk::kArrayHeader + sl::kSize * i;
        EXPECT_EQ(word(s), sl::kVtable) << "slot " << i;
        EXPECT_EQ(word(s + sl::kState), 3u) << "slot " << i;
        // These are byte offsets within a slot. kFreeBytes is checked as two words, so both halves
        // must be cleared.
        for (uint32_t cleared : {sl::kDevice, sl::kFreeBytes, sl::kFreeBytes + 4, sl::kEnumStep, sl::kOperationStep,
                                 sl::kRequestSelect, sl::kRequestList, sl::kRequestSave, sl::kRequestLoad,
                                 sl::kRequestDelete, sl::kRequestAcknowledge, sl::kFound, sl::kResult}) {
            EXPECT_EQ(word(s + cleared), 0u) << "slot " << i << " +" << cleared;
        }
        // Words the constructor leaves alone: the pad and the operation error.
        EXPECT_EQ(word(s + sl::kPad), 0x5A5A5A5Au) << "slot " << i;
        EXPECT_EQ(word(s + sl::kOperationError), 0x5A5A5A5Au) << "slot " << i;
        EXPECT_NE(word(s + sl::kContents), 0u);
        EXPECT_NE(word(s + sl::kContentStatus), 0u);
    }
}

TEST_P(SaveMake, CreatesTheObjectRegistersItAndReadiesFourSlots) {
    w.Allocators(kLow);
    EXPECT_EQ(w.Create(), kLow.object);
    ExpectMadeAt(w, kLow, GetParam());
    const auto& seen = w.seen;
    const GuestImage& image = w.image;

    // The allocations and registrations in order: the object, the tick, the
    // event handler, the slot array, then each slot's records and statuses.
    EXPECT_EQ(w.Order(), (std::vector<std::string>{"new", "manager 2", "manager 1", "new[]", "new[]", "new[]", "new[]",
                                                 "new[]", "new[]", "new[]", "new[]", "new[]"}));
    EXPECT_EQ(seen[0].a, ob::kSize);
    EXPECT_EQ(seen[3].a, mk::kArrayBytes);
    // Index 3 is the slot array, so slot i has its records at index 4 + 2 * i and its statuses
    // right after: 4 and 5 for the first slot, 10 and 11 for the last.
    for (int k = 4; k < 12; k += 2) {
        EXPECT_EQ(seen[k].a, kMost * sg::content::kSize);
        EXPECT_EQ(seen[k + 1].a, kMost * 4);
    }
    const Seen& tick = seen[1];
    EXPECT_EQ(tick.a, kManager);
    // The manager is given the address of the registration word inside the object, not the word's
    // value.
    EXPECT_EQ(tick.b, kLow.object + ob::kUpdateRegistration);
    // A delegate is three words: its table, the object to call on, and the address of the
    // function.
    EXPECT_EQ(tick.delegate[0], mk::kDelegateTable);
    EXPECT_EQ(tick.delegate[1], kLow.object);
    EXPECT_EQ(tick.delegate[2], mk::kTick);
    const Seen& event = seen[2];
    EXPECT_EQ(event.a, kManager);
    EXPECT_EQ(event.b, kLow.object + ob::kEventRegistration);
    EXPECT_EQ(event.delegate[0], mk::kDelegateTable);
    EXPECT_EQ(event.delegate[1], kLow.object);
    EXPECT_EQ(event.delegate[2], mk::kOnEvent);

    // Each slot's arrays are its own.
    const uint32_t first = kLow.heap + mk::kArrayHeader;
    EXPECT_NE(image.Read<uint32_t>(first + sl::kContents), image.Read<uint32_t>(first + sl::kSize + sl::kContents));
}

// An end address computed in 32 bits wraps to 0 here, so a loop or fill that runs while the
// address is below the end would do nothing. Each of the four combinations gets a fresh world.
TEST(SaveMakeAtTheTop, TheObjectOrTheSlotArrayEndingAt2To32) {
    for (ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        for (Placement at : {kObjectAtTop, kSlotsAtTop}) {
            MakeWorld w(set);
            w.Allocators(at);
            EXPECT_EQ(w.Create(), at.object);
            ExpectMadeAt(w, at, set);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, SaveMake, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

// The array news' sizes, by most contents: a size that does not fit 32 bits asks for all ones.
TEST(SaveSlotContents, AsksForEachArrayItsSizeOrAllOnes) {
    struct Case {
        uint32_t most, records, statuses;
    };
    // 13944699 * 308 is 4294967292, the largest multiple of 308 that fits 32 bits; one more record
    // overflows and asks for all ones. The statuses overflow separately, first at 0x40000000 * 4.
    // A count of 0 still makes both requests.
    const Case cases[] = {
        {0, 0, 0},
        {1, 308, 4},
        {100, 30800, 400},
        {13944699, 4294967292u, 55778796},
        {13944700, 0xFFFFFFFFu, 55778800},
        {0x40000000u, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        GuestImage image;
        FakeCallees fakes{image};
        std::vector<uint32_t> asked;
        uint32_t answer = 0x40100000u;
        test_support::BindTitleAllocator(fakes, mk::kArrayNew, [&](PPCContext& ctx, uint8_t*) {
            asked.push_back(static_cast<uint32_t>(ctx.r3));
            ctx.r3 = answer;
            // Answers lie 0x100 apart, so the stored pointers show which request each came from:
            // records first, then statuses.
            answer += 0x100;
        });
        constexpr uint32_t kSlot = 0x40000000u;
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kSlot;
        ctx.r4 = c.most;
        sub_820A4560(ctx, image.base());
        EXPECT_EQ(asked, (std::vector<uint32_t>{c.records, c.statuses})) << c.most;
        EXPECT_EQ(image.Read<uint32_t>(kSlot + sl::kContents), 0x40100000u);
        EXPECT_EQ(image.Read<uint32_t>(kSlot + sl::kContentStatus), 0x40100100u);
    }
}

// Each refused allocation ends the title with its line.
TEST(SaveMakeRefused, EndsTheTitleWithOneLine) {
    struct Case {
        const char* name;
        int refuse_object, refuse_array;
        const char* line;
    };
    // The array numbers count requests across the whole creation, so 9 lets the first three slots
    // finish and fails on the last slot's statuses.
    const Case cases[] = {
        {"object", 1, 0, "saves: no memory for the save-game object (116 bytes); ending the program"},
        {"slot array", 0, 1, "saves: no memory for the save slots (4008 bytes); ending the program"},
        {"contents", 0, 2, "saves: no memory for the save contents (30800 bytes); ending the program"},
        {"statuses", 0, 9, "saves: no memory for the save content statuses (400 bytes); ending the program"},
    };
    for (const Case& c : cases) {
        MakeWorld t(ConstantSet::kPlausible);
        t.Allocators(kLow, c.refuse_object, c.refuse_array);
        test_support::LogFileCapture log;
        test_support::TitleEndCatcher catcher;
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kParameters;
        ctx.r4 = kMost;
        // The end of the title arrives as a C++ exception carrying the exit code, so the test
        // process survives it. Reaching the line after the call is itself a failure.
        try {
            sub_820A63C8(ctx, t.image.base());
            ADD_FAILURE() << c.name << ": the creation returned";
        } catch (const test_support::TitleEnded& ended) {
            EXPECT_EQ(ended.exit_code, 1) << c.name;
        }
        EXPECT_NE(log.Text().find(c.line), std::string::npos) << c.name << "\n" << log.Text();
    }
}

// Event 1 gives the tick's registration back (slot 4), then the event
// handler's (slot 3); any other event does nothing.
TEST(SaveGameOnEvent, EventOneGivesBothRegistrationsBack) {
    constexpr uint32_t kObject = 0x40010000u, kEvent = 0x40020000u;
    // 0x80000001 shares its low bits with event 1, so it shows that the whole word is compared.
    for (uint32_t event : {0u, 1u, 2u, 0x80000001u}) {
        GuestImage image;
        FakeCallees fakes{image};
        std::vector<std::pair<uint32_t, uint32_t>> calls;  // slot, r4
        image.Write<uint32_t>(kManager, kManagerTable);
        for (uint32_t k = 0; k < 5; ++k) {
            image.Write<uint32_t>(kManagerTable + 4 * k, kManagerSlots + 4 * k);
            fakes.Bind(kManagerSlots + 4 * k, [&calls, k](PPCContext& ctx, uint8_t*) {
                EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kManager);
                calls.emplace_back(k, static_cast<uint32_t>(ctx.r4));
            });
        }
        // The event is passed by address: r5 points at a word holding its number.
        image.Write<uint32_t>(kEvent, event);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        ctx.r4 = kManager;
        ctx.r5 = kEvent;
        ctx.r31 = 0x3131;
        sub_820A4800(ctx, image.base());
        EXPECT_EQ(ctx.r31, 0x3131u);
        if (event == 1) {
            // The handler passes the addresses of the registration words, at offsets 4 and 8 of
            // the object. The vector comparison also fixes the order and rules out further calls.
            EXPECT_EQ(calls, (std::vector<std::pair<uint32_t, uint32_t>>{{4, kObject + 4}, {3, kObject + 8}}));
        } else {
            EXPECT_TRUE(calls.empty()) << event;
        }
    }
}

}  // namespace save_make_test
