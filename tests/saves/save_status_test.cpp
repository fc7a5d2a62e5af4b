// The save status queries over the real save manager and the save-game
// object's real accessors and requests, reached through the application
// object, a fake player list and the object's virtual table, each compared
// with a model written from the queries' rules: the gates, the room checks
// around the content size, the system save's search, the player-to-slot
// mapping, a pad no list entry holds; the save buffers made and given back;
// the system save queued and its load.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/save_game.h"
#include "records/save_status.h"
#include "saves/content_steps.h"
#include "saves/save_files_testing.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/stand_in.h"
#include "support/temp_folder.h"
#include "support/title_constants.h"
#include "support/title_end_catcher.h"
#include "save_status_world.h"

// The page allocation and release, the save data's address, its play time
// the local time and the wide print, which the buffers' and the system
// save's tests fake.
QEL_TEST_STAND_IN(82295398)
QEL_TEST_STAND_IN(82295330)
QEL_TEST_STAND_IN(82105620)
QEL_TEST_STAND_IN(82112838)
QEL_TEST_STAND_IN(822968B8)
QEL_TEST_STAND_IN(8210A490)

namespace save_status_test {

namespace sg = save_game;
namespace sl = save_game::slot;
namespace sm = save_game::manager;
namespace ss = save_status;
namespace bf = save_status::buffers;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::physics::ConstantSet;

// The world over an image and fakes of its own.
struct Owned {
    // The image is declared first because the fakes are constructed over it, and members are built
    // in declaration order.
    GuestImage owned_image;
    FakeCallees owned_fakes{owned_image};
};
// Owned is the first base on purpose: bases are built in order, so the image and fakes exist
// before Stack receives references to them. As plain members of World they would be built after
// Stack.
class World : private Owned, public save_status_world::Stack {
public:
    explicit World(ConstantSet set = ConstantSet::kPlausible) : Stack(owned_image, owned_fakes, set) {}
};
using save_status_world::SlotWords;
using namespace save_status_world;  // the world's addresses

// The queries' rules, written from their description.
namespace model {
// A state above 9 reads as 0, the state of a slot without a user; the test's 12 covers this.
uint32_t State(uint32_t s) { return s <= 9 ? s : 0; }
// A result above 5 reads as 0, no result.
uint32_t Result(uint32_t r) { return r <= 5 ? r : 0; }
// The shared first test of the room and search queries. A waiting result (state 2) answers 3; a
// slot in another state than ready (3), or ready with a request still pending, answers 4. An empty
// optional lets the query go on to its own rule.
std::optional<uint32_t> Gate(const SlotWords& w) {
    if (State(w.state) == 2) return 3;
    if (State(w.state) != 3) return 4;
    if (w.pending != 0) return 4;
    return std::nullopt;
}
// The room a save takes is its content size, not its raw byte count, and is compared as a 32-bit
// value.
uint32_t Need(uint32_t bytes) { return static_cast<uint32_t>(saves::ContentSize(bytes, 0)); }
// A system save already in the listing answers 1 before the room is looked at, so a full device
// does not block saving over it. Otherwise 2 means too little room and 0 enough. Only the low 32
// bits of the free count matter: 0x100001000 free counts as 4096 bytes. Room exactly equal to the
// need is enough.
uint32_t CheckRoom(const SlotWords& w, const std::string& system) {
    if (auto g = Gate(w)) return *g;
    for (const std::string& n : w.names)
        if (n == system) return 1;
    return static_cast<uint32_t>(w.free) < Need(sg::kSystemSaveSize) ? 2 : 0;
}
// The replay save's size takes the place of the system save's, and the listing is not searched, so
// 1 is not among the answers.
uint32_t CheckRoomForImage(const SlotWords& w) {
    if (auto g = Gate(w)) return *g;
    return static_cast<uint32_t>(w.free) < Need(sg::kReplaySaveSize) ? 2 : 0;
}
// The first exact name match decides: status 0 answers 7, a good save, and another status 8, a
// damaged one. A name without a status counts as damaged. The 3 for a name not listed is the same
// number Gate gives for a waiting result.
uint32_t FindSystemSave(const SlotWords& w, const std::string& system) {
    if (auto g = Gate(w)) return *g;
    for (size_t k = 0; k < w.names.size(); ++k)
        if (w.names[k] == system) return (k < w.statuses.size() ? w.statuses[k] : 1) == 0 ? 7 : 8;
    return 3;
}
// The index of the first entry holding the pad, or the count when there is none, so a full list of
// four answers slot 4. With a count of -1 the loop does not run and the answer is 0xFFFFFFFF.
uint32_t SlotOfPad(const std::vector<uint32_t>& list, int32_t count, uint32_t pad) {
    for (int32_t i = 0; i < count; ++i)
        if ((static_cast<size_t>(i) < list.size() ? list[i] : 0xFFFFFFFFu) == pad) return static_cast<uint32_t>(i);
    return static_cast<uint32_t>(count);
}
}  // namespace model

class SaveStatusQueries : public testing::TestWithParam<ConstantSet> {};

// Every query over the gates and the rooms, for player 2 whose pad 0 sits in
// the list's entry 3: the other slots hold words that would answer otherwise.
TEST_P(SaveStatusQueries, EveryQueryOverTheGatesMatchesTheModel) {
    // One world serves all combinations; Put writes slot 3 anew for each, so no combination
    // depends on the one before.
    World w(GetParam());
    w.Pads({3, 2, 0, 1});
    w.list = {1, 2, 3, 0};
    const uint32_t player = 2, slot = 3;
    const std::string system = w.SystemName();
    // The other three slots show a waiting result, another device and no room, so a query that
    // maps the player to the wrong slot gives a different answer in most combinations.
    SlotWords decoy;
    decoy.state = 2, decoy.result = 4, decoy.device = 0x77, decoy.free = 0;
    for (uint32_t i = 0; i < 3; ++i) w.Put(i, decoy);
    const uint32_t need = model::Need(sg::kSystemSaveSize), need_image = model::Need(sg::kReplaySaveSize);
    // The name is listed alone, listed second, and then only as one character longer and one
    // shorter. The last two must count as not listed, which a comparison by prefix would get
    // wrong.
    const std::vector<std::vector<std::string>> lists = {
        {}, {system}, {"rep_17", system}, {"rep_17", system + "x"}, {system.substr(0, system.size() - 1)}};
    // No request, or the offset of the one request word that is set: the first, the last and one
    // in between, since each of them has to close the gate.
    const uint32_t pendings[] = {0, sl::kRequestSelect, sl::kRequestDelete, sl::kRequestAcknowledge};
    // Each need is tried one byte below and exactly met. The last value has bit 32 set and only
    // 0x1000 in its low word, which tells a 32-bit comparison from a 64-bit one.
    const uint64_t frees[] = {0, need - 1ull, need, need_image - 1ull, need_image, sg::kHostFreeBytes,
                              0x100001000ull};
    for (uint32_t state : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 12u}) {
        for (uint32_t pending : pendings) {
            for (uint64_t free : frees) {
                for (const auto& names : lists) {
                    for (uint32_t good : {0u, 1u}) {
                        SlotWords s;
                        s.state = state, s.pending = pending, s.free = free, s.names = names;
                        // Outside state 2 the stored result is 9, above the valid range, so the
                        // result query must answer 0 and not hand the word through.
                        s.result = state == 2 ? 4 : 9;
                        // The device differs by state and is 0 in state 1, so an answer left over
                        // from another combination is noticed.
                        s.device = state == 1 ? 0 : 0x10 + state;
                        // Every listed name gets the same status: 0 for good, or 13 as a nonzero
                        // value other than the usual mark 1.
                        for (size_t k = 0; k < names.size(); ++k) s.statuses.push_back(good == 0 ? 0 : 13);
                        w.Put(slot, s);
                        const std::string at = "state " + std::to_string(state) + " pending +" +
                                               std::to_string(pending) + " free " + std::to_string(free) +
                                               " names " + std::to_string(names.size()) + " good " +
                                               std::to_string(good);
                        // Taken after Put, as the queries must only read; the comparison after the
                        // last query covers all seven at once.
                        const std::vector<uint32_t> before = w.Snapshot();
                        EXPECT_EQ(w.Call(&sub_8228F9E8, {player}), model::State(state)) << at;
                        EXPECT_EQ(w.Call(&sub_8228FA20, {player}), model::Result(s.result)) << at;
                        EXPECT_EQ(w.Call(&sub_8228FA90, {player}), s.device) << at;
                        // The answer is 1 for whichever request is set, not the number or offset
                        // of the request.
                        EXPECT_EQ(w.Call(&sub_8228FAC8, {player}), pending != 0 ? 1u : 0u) << at;
                        EXPECT_EQ(w.Call(&sub_8228FC50, {player}), model::CheckRoom(s, system)) << at;
                        EXPECT_EQ(w.Call(&sub_82290040, {player}), model::CheckRoomForImage(s)) << at;
                        EXPECT_EQ(w.Call(&sub_8228FD50, {player}), model::FindSystemSave(s, system)) << at;
                        // Fatal, because one query that writes would make every later combination
                        // fail too and bury the first report.
                        ASSERT_EQ(w.Snapshot(), before) << at << ": a query wrote";
                    }
                }
            }
        }
    }
}

// The whole grid runs once for each constant set; SystemName follows the set, so a system save
// name fixed in the code would fail with one of them.
INSTANTIATE_TEST_SUITE_P(BothSets, SaveStatusQueries, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

// The two setters set their own request word of the player's slot only.
TEST(SaveStatusRequests, TheDeviceSelectionAndTheAcknowledgementSetOnlyTheirWord) {
    struct Case {
        PPCFunc* f;
        // Byte offset within the slot of the one word the setter may change.
        uint32_t word;
    };
    for (const Case& c : {Case{&sub_8228F9B0, sl::kRequestSelect}, Case{&sub_8228FA58, sl::kRequestAcknowledge}}) {
        for (uint32_t player = 0; player < 4; ++player) {
            World w;
            w.Pads({2, 3, 1, 0});
            w.list = {3, 1, 0, 2};
            // Player 0 has pad 2, which the list holds at entry 3, so slot 3 is expected; players
            // 1, 2 and 3 map to slots 0, 1 and 2. No player's slot equals both its pad and its
            // number, so skipping a mapping step is caught.
            const uint32_t slot = model::SlotOfPad(w.list, 4, (std::vector<uint32_t>{2, 3, 1, 0})[player]);
            std::vector<uint32_t> expected = w.Snapshot();
            // The snapshot is an array of words over consecutive slots, so the slot's start and
            // the word's offset are added in bytes and divided by 4. The rest of the snapshot
            // stays as taken, which proves that nothing else is written.
            expected[(sl::kSize * slot + c.word) / 4] = 1;
            w.Call(c.f, {player});
            EXPECT_EQ(w.Snapshot(), expected) << player;
        }
    }
}

// The slot of a pad over lists of 0 to 4 entries (and counts the list does
// not back), each pad 0 to 3 and one no entry holds.
TEST(SaveStatusSlotOfPad, TheFirstEntryHoldingThePadOrTheCount) {
    // {1, 1} and {3, 0, 3} hold a pad twice and must answer its first entry.
    const std::vector<std::vector<uint32_t>> lists = {{}, {2}, {1, 1}, {3, 0, 3}, {0, 1, 2, 3}, {3, 2, 1, 0}};
    for (const auto& list : lists) {
        for (int32_t count : {-1, 0, 1, 2, 3, 4}) {
            // Only counts up to the list's length are run. A smaller count hides the tail: for {3,
            // 0, 3} with count 1, pad 0 is not found and the answer is 1.
            if (count > static_cast<int32_t>(list.size())) continue;
            for (uint32_t pad : {0u, 1u, 2u, 3u, 4u, 0xFFFFFFFFu}) {
                World w;
                w.list = list;
                // A count of -1 is passed as 0xFFFFFFFF and must be read as signed, so that the
                // list is not asked at all.
                w.count_override = static_cast<uint32_t>(count);
                EXPECT_EQ(w.Call(&sub_8228F780, {pad}), model::SlotOfPad(list, count, pad))
                    << "count " << count << " pad " << pad;
                // Entries up to and including the match are asked: {3, 0, 3} with count 3 and pad
                // 0 takes two calls. Without a match the smaller term is the count itself, and the
                // outer max turns a count of -1 into no calls.
                EXPECT_EQ(w.fakes.CallsTo(kPadCode).size(), static_cast<size_t>(
                                                                std::max(0, std::min<int32_t>(
                                                                                count, static_cast<int32_t>(
                                                                                           model::SlotOfPad(list, count, pad)) +
                                                                                           1))))
                    << "the list is asked up to the first match";
            }
        }
    }
}

// A pad that no list entry holds maps to slot 4, which the object refuses:
// every query answers as a slot with no user and nothing is written.
TEST(SaveStatusSlotOfPad, APadNoEntryHoldsAnswersAsNoUserAndWritesNothing) {
    World w;
    // Player 3 gets pad 7, which no entry of the world's own list holds, so the mapping runs to
    // its end and yields 4, one past the last slot.
    w.Pads({0, 1, 2, 7});
    const std::vector<uint32_t> before = w.Snapshot();
    // Opened before the calls, so that it catches the refusals they log.
    test_support::LogFileCapture log;
    const uint32_t player = 3;
    EXPECT_EQ(w.Call(&sub_8228F9E8, {player}), 0u);
    EXPECT_EQ(w.Call(&sub_8228FA20, {player}), 0u);
    EXPECT_EQ(w.Call(&sub_8228FA90, {player}), 0u);
    EXPECT_EQ(w.Call(&sub_8228FAC8, {player}), 0u);
    // The room and search queries see state 0, which is not ready, so they answer kNotReady and
    // not a 0 that would mean there is room.
    EXPECT_EQ(w.Call(&sub_8228FC50, {player}), ss::answer::kNotReady);
    EXPECT_EQ(w.Call(&sub_82290040, {player}), ss::answer::kNotReady);
    EXPECT_EQ(w.Call(&sub_8228FD50, {player}), ss::answer::kNotReady);
    // The setters are the calls that could write past the last slot; the snapshot shows that they
    // do not, and the log that the request was refused and not just lost.
    w.Call(&sub_8228F9B0, {player});
    w.Call(&sub_8228FA58, {player});
    EXPECT_EQ(w.Snapshot(), before);
    EXPECT_NE(log.Text().find("refused for slot 4 (the object has 4)"), std::string::npos) << log.Text();
}

// ---- The save buffers.

struct Allocator {
    // Fakes the page allocation with a fixed list of addresses and records the releases. Both
    // bodies capture this, so the Allocator must stay in place and outlive the calls made through
    // the world.
    explicit Allocator(World& w, std::vector<uint32_t> places) : places_(std::move(places)) {
        w.fakes.BindBody(ss::kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) {
            // Address 0 leaves the choice of the place to the allocator; the buffers must not ask
            // for a fixed one.
            EXPECT_EQ(ctx.r3, 0u);
            EXPECT_EQ(ctx.r5, ss::kCommit);
            EXPECT_EQ(ctx.r6, ss::kReadWrite);
            sizes.push_back(static_cast<uint32_t>(ctx.r4));
            // Once the places run out the answer is 0, a refused allocation. An empty list
            // therefore refuses the first request.
            ctx.r3 = next_ < places_.size() ? places_[next_++] : 0;
        });
        w.fakes.BindBody(ss::kVirtualFree, [this](PPCContext& ctx, uint8_t*) {
            // A release of whole pages takes size 0 with the release flag; the original size must
            // not be passed.
            EXPECT_EQ(ctx.r4, 0u);
            EXPECT_EQ(ctx.r5, ss::kRelease);
            freed.push_back(static_cast<uint32_t>(ctx.r3));
        });
    }
    // Each request is recorded, a refused one included, and the releases in the order they are
    // made.
    std::vector<uint32_t> sizes, freed;

private:
    std::vector<uint32_t> places_;
    size_t next_ = 0;
};

// The address at which a region of this many bytes ends exactly at 2^32, its last byte being
// 0xFFFFFFFF.
constexpr uint32_t Top(uint32_t bytes) { return static_cast<uint32_t>(0x100000000ull - bytes); }

TEST(SaveBuffers, MadeOnceAndGivenBackListsFirstThenBuffersThenTheBlock) {
    // The block and each buffer placed so its last word ends at 2^32 in turn.
    const uint32_t block = Top(bf::kSize), load = 0x50000000u, image = 0x51000000u, descriptor = Top(bf::kDescriptorBytes);
    World w;
    // The places are handed out in request order: the block first, then the load buffer, the image
    // buffer and the descriptor.
    Allocator a(w, {block, load, image, descriptor});
    // The new block starts with garbage, so the zeros checked below for the two lists and the
    // count must have been written by the code and not come from a fresh image.
    for (uint32_t k = 0; k < bf::kSize; k += 4) w.image.Write<uint32_t>(block + k, 0x5A5A5A5Au);
    // A zero pointer is what tells the code that no block exists yet.
    w.image.Write<uint32_t>(bf::kPointer, 0);
    w.Call(&sub_8228F6B0);
    // The second call finds the pointer set and must request nothing; the four sizes below are
    // those of the first call alone.
    w.Call(&sub_8228F6B0);
    EXPECT_EQ(a.sizes, (std::vector<uint32_t>{bf::kSize, bf::kLoadBytes, bf::kImageBytes, bf::kDescriptorBytes}));
    EXPECT_EQ(w.image.Read<uint32_t>(bf::kPointer), block);
    EXPECT_EQ(w.image.Read<uint32_t>(block + bf::kLoad), load);
    EXPECT_EQ(w.image.Read<uint32_t>(block + bf::kImage), image);
    EXPECT_EQ(w.image.Read<uint32_t>(block + bf::kDescriptor), descriptor);
    for (uint32_t k : {bf::kDescriptors, bf::kNames, bf::kCount}) EXPECT_EQ(w.image.Read<uint32_t>(block + k), 0u) << k;

    // With both lists held: the descriptors, the names, then the three buffers, then the block.
    w.image.Write<uint32_t>(block + bf::kDescriptors, 0x52000000u);
    w.image.Write<uint32_t>(block + bf::kNames, 0x53000000u);
    // Gives everything back. The block goes last, since it holds the addresses of all the others.
    w.Call(&sub_8228F8F8);
    EXPECT_EQ(a.freed, (std::vector<uint32_t>{0x52000000u, 0x53000000u, load, image, descriptor, block}));
    EXPECT_EQ(w.image.Read<uint32_t>(bf::kPointer), 0u);
    // The words in the block are cleared as well as the global pointer, so a stale copy of the
    // block's address does not lead to a released buffer.
    for (uint32_t k : {bf::kLoad, bf::kImage, bf::kDescriptor, bf::kDescriptors, bf::kNames}) {
        EXPECT_EQ(w.image.Read<uint32_t>(block + k), 0u) << k;
    }
    // Without a block, nothing.
    w.Call(&sub_8228F8F8);
    // With the pointer 0, neither release function may touch a block; the count of releases stays
    // at 6.
    w.Call(&sub_8228F7E8);
    EXPECT_EQ(a.freed.size(), 6u);
}

TEST(SaveBuffers, TheReplayEntriesAloneAndBuffersNotHeldAreSkipped) {
    World w;
    // No places are needed, as this test sets up the block by hand and only releases.
    Allocator a(w, {});
    const uint32_t block = 0x54000000u;
    w.image.Write<uint32_t>(bf::kPointer, block);
    w.image.Write<uint32_t>(block + bf::kDescriptors, 0x52000000u);
    w.image.Write<uint32_t>(block + bf::kNames, 0x53000000u);
    // Gives back the descriptors alone and clears their word; the names stay held for the full
    // release further down.
    w.Call(&sub_8228F7E8);
    EXPECT_EQ(a.freed, (std::vector<uint32_t>{0x52000000u}));
    EXPECT_EQ(w.image.Read<uint32_t>(block + bf::kDescriptors), 0u);
    EXPECT_EQ(w.image.Read<uint32_t>(block + bf::kNames), 0x53000000u);
    w.Call(&sub_8228F7E8);
    EXPECT_EQ(a.freed.size(), 1u) << "a cleared list is not given back twice";
    // Only the names and the image held.
    w.image.Write<uint32_t>(block + bf::kImage, 0x51000000u);
    // The release skips words that are 0: the descriptors given back earlier and the load buffer
    // and descriptor that were not set. What remains keeps the usual order of names, image and
    // block.
    w.Call(&sub_8228F8F8);
    EXPECT_EQ(a.freed, (std::vector<uint32_t>{0x52000000u, 0x53000000u, 0x51000000u, block}));
}

TEST(SaveBuffers, ARefusedAllocationEndsTheTitleNamingTheBuffer) {
    struct Case {
        // How many allocations succeed before one is refused: 0 refuses the block itself, 3 the
        // replay descriptor, the last of the four.
        size_t granted;
        const char* line;
    };
    const Case cases[] = {
        {0, "saves: no memory for the save buffers (24 bytes); ending the program"},
        {1, "saves: no memory for the save load buffer (129400 bytes); ending the program"},
        {2, "saves: no memory for the save image buffer (1296624 bytes); ending the program"},
        {3, "saves: no memory for the replay descriptor (36 bytes); ending the program"},
    };
    for (const Case& c : cases) {
        World w;
        std::vector<uint32_t> places = {0x54000000u, 0x50000000u, 0x51000000u, 0x55000000u};
        // Cuts the list to the granted places, so the next request runs past it and gets 0.
        places.resize(c.granted);
        Allocator a(w, places);
        w.image.Write<uint32_t>(bf::kPointer, 0);
        test_support::LogFileCapture log;
        // Turns the end of the title into a TitleEnded exception, which lets the test go on and
        // read the exit code.
        test_support::TitleEndCatcher catcher;
        try {
            w.Call(&sub_8228F6B0);
            // Reached only when the function returns after a refused allocation, which would leave
            // the caller with a buffer at address 0.
            ADD_FAILURE() << c.line << ": returned";
        } catch (const test_support::TitleEnded& ended) {
            EXPECT_EQ(ended.exit_code, 1);
        }
        EXPECT_NE(log.Text().find(c.line), std::string::npos) << log.Text();
        // The refused request is the last one: nothing more is allocated after it.
        EXPECT_EQ(a.sizes.size(), c.granted + 1);
    }
}

// ---- The system save.

constexpr uint32_t kSaveData = 0x56000000u, kLoadBuffer = Top(bf::kLoadBytes);

class SystemSave : public testing::TestWithParam<ConstantSet> {
protected:
    // The world is made here, once the parameter is known, and the fakes are bound to this
    // fixture. Individual tests change the pads and the list afterwards.
    void SetUp() override {
        w = std::make_unique<World>(GetParam());
        w->fakes.BindBody(ss::kSaveDataOf, [](PPCContext& ctx, uint8_t*) {
            // The save data is asked for with index 0 even when player 0's slot is another one.
            EXPECT_EQ(ctx.r3, 0u);
            ctx.r3 = kSaveData;
        });
        w->fakes.BindBody(ss::kUpdatePlayTime);
        w->fakes.BindBody(ss::kLocalTime, [](PPCContext& ctx, uint8_t* base) {
            // Eight 16-bit fields in the order of a Windows SYSTEMTIME: year, month, weekday, day,
            // hour, minute, second, milliseconds. The values are all different, so a mixed-up
            // field, such as the weekday 3 in place of the day 24, shows in the printed arguments.
            const uint16_t fields[8] = {2031, 12, 3, 24, 7, 5, 59, 999};
            for (uint32_t k = 0; k < 8; ++k) PPC_STORE_U16(static_cast<uint32_t>(ctx.r3) + 2 * k, fields[k]);
        });
        // The print's arguments kept; it writes a text of its own, ended, over a buffer it finds cleared.
        w->fakes.BindBody(ss::kSwprintf, [this](PPCContext& ctx, uint8_t* base) {
            printed = {static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6),
                       static_cast<uint32_t>(ctx.r7), static_cast<uint32_t>(ctx.r8), static_cast<uint32_t>(ctx.r9),
                       static_cast<uint32_t>(ctx.r10)};
            const uint32_t buffer = static_cast<uint32_t>(ctx.r3);
            // Looks at every byte of the display buffer before writing to it, two for each unit;
            // one nonzero byte leaves cleared false for the rest of the test.
            for (uint32_t k = 0; k < 2 * ss::kDisplayUnits; ++k) cleared = cleared && PPC_LOAD_U8(buffer + k) == 0;
            const char text[] = "Printed 7";
            // sizeof counts the end mark, so ten units are written and the text is terminated; the
            // count returned is the nine units before it.
            for (uint32_t k = 0; k < sizeof(text); ++k) PPC_STORE_U16(buffer + 2 * k, static_cast<uint8_t>(text[k]));
            ctx.r3 = sizeof(text) - 1;
        });
    }
    // Reads the slot's display name up to its zero unit, at most 128 units, and shows a unit
    // outside ASCII as '?' so a failure message stays readable.
    std::string Display(uint32_t slot) const {
        std::string text;
        for (uint32_t k = 0; k < 128; ++k) {
            const uint16_t unit = w->image.Read<uint16_t>(World::Slot(slot) + sl::kDisplayName + 2 * k);
            if (unit == 0) break;
            text.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
        }
        return text;
    }
    std::string SavePath() const {
        return GetParam() == ConstantSet::kPlausible ? test_support::physics::save_words::kPlausibleSavePath
                                                     : test_support::physics::save_words::kScrambledSavePath;
    }
    // Held by pointer because the world depends on GetParam and is built in SetUp.
    std::unique_ptr<World> w;
    std::vector<uint32_t> printed;
    bool cleared = true;
};

TEST_P(SystemSave, QueuesPlayerZerosSaveDataWithTheDateInItsName) {
    // Player 0 has pad 1, which the list holds at entry 1, so the request must land in slot 1.
    // That keeps the slot number apart from the save data's index, which stays 0.
    w->Pads({1, 0, 2, 3});
    w->list = {0, 1, 2, 3};
    // 1 means queued. Only the request and its words are written; no content step runs before the
    // object's next tick.
    EXPECT_EQ(w->Call(&sub_8228FB00), 1u);
    const uint32_t s = World::Slot(1);
    EXPECT_EQ(w->image.Read<uint32_t>(s + sl::kRequestSave), 1u);
    EXPECT_EQ(w->image.Read<uint32_t>(s + sl::kBuffer), kSaveData);
    EXPECT_EQ(w->image.Read<uint32_t>(s + sl::kDataSize), sg::kSystemSaveSize);
    // The thumbnail address and size are both 0, which sends the save handler straight to its end
    // after the close and not on to the thumbnail steps.
    EXPECT_EQ(w->image.Read<uint32_t>(s + sl::kThumbnail), 0u);
    EXPECT_EQ(w->image.Read<uint32_t>(s + sl::kThumbnailSize), 0u);
    EXPECT_EQ(test_support::TextAt(w->image, s + sl::kContentName, sl::kContentNameSize), w->SystemName());
    EXPECT_EQ(test_support::TextAt(w->image, s + sl::kSavePath, sl::kSavePathSize), SavePath());
    // The format, the title's string, then the year, month, day, hour and minute.
    EXPECT_EQ(printed, (std::vector<uint32_t>{ss::kDisplayFormat, ss::kDisplayTitle, 2031, 12, 24, 7, 5}));
    // The flag was gathered by the print fake at the time of the call, since the buffer holds the
    // printed text by now.
    EXPECT_TRUE(cleared) << "the display name's buffer is cleared before the print";
    EXPECT_EQ(Display(1), "Printed 7");
    // The play time first, on slot 0's save data.
    const auto played = w->fakes.CallsTo(ss::kUpdatePlayTime);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].at_entry.r3, kSaveData);
    // The other slots must not have been asked to save.
    for (uint32_t i : {0u, 2u, 3u}) EXPECT_EQ(w->image.Read<uint32_t>(World::Slot(i) + sl::kRequestSave), 0u) << i;
}

TEST_P(SystemSave, ASlotNotReadyTakesNeitherTheSaveNorTheLoad) {
    // No user, a result waiting, a listing under way and a save under way: four ways of not being
    // ready, each of which must refuse.
    for (uint32_t state : {0u, 2u, 5u, 7u}) {
        SlotWords busy;
        busy.state = state;
        w->Put(0, busy);
        // The block and its load buffer are set up, so the load is refused because of the state
        // and not for want of a buffer.
        w->image.Write<uint32_t>(bf::kPointer, 0x54000000u);
        w->image.Write<uint32_t>(0x54000000u + bf::kLoad, kLoadBuffer);
        const std::vector<uint32_t> before = w->Snapshot();
        EXPECT_EQ(w->Call(&sub_8228FB00), 0u) << state;
        EXPECT_EQ(w->Call(&sub_8228FBC0, {0}), 0u) << state;
        // A refused call leaves the slots untouched, names and buffer words included; a
        // half-filled request could otherwise be picked up later.
        EXPECT_EQ(w->Snapshot(), before) << state;
    }
}

TEST_P(SystemSave, TheLoadZeroesTheLoadBufferAndQueuesTheLoadThere) {
    // Player 1 has pad 2, which leads to slot 2, so neither the player's number nor slot 0 would
    // pass for the right slot.
    w->Pads({3, 2, 1, 0});
    const uint32_t block = 0x54000000u;
    w->image.Write<uint32_t>(bf::kPointer, block);
    w->image.Write<uint32_t>(block + bf::kLoad, kLoadBuffer);
    // Filled with garbage so that the zeros checked below must come from the call.
    for (uint32_t k = 0; k < bf::kLoadBytes; k += 4) w->image.Write<uint32_t>(kLoadBuffer + k, 0x5A5A5A5Au);
    // A guard word just below the buffer. The buffer ends at 2^32, so there is no word above it to
    // guard.
    w->image.Write<uint32_t>(kLoadBuffer - 4, 0x5A5A5A5Au);
    EXPECT_EQ(w->Call(&sub_8228FBC0, {1}), 1u);
    // Fatal, or a buffer left uncleared would report each of its thousands of words.
    for (uint32_t k = 0; k < bf::kLoadBytes; k += 4) ASSERT_EQ(w->image.Read<uint32_t>(kLoadBuffer + k), 0u) << k;
    EXPECT_EQ(w->image.Read<uint32_t>(kLoadBuffer - 4), 0x5A5A5A5Au);
    const uint32_t s = World::Slot(2);
    EXPECT_EQ(w->image.Read<uint32_t>(s + sl::kRequestLoad), 1u);
    EXPECT_EQ(w->image.Read<uint32_t>(s + sl::kBuffer), kLoadBuffer);
    EXPECT_EQ(w->image.Read<uint32_t>(s + sl::kDataSize), sg::kSystemSaveSize);
    EXPECT_EQ(test_support::TextAt(w->image, s + sl::kContentName, sl::kContentNameSize), w->SystemName());
    EXPECT_EQ(test_support::TextAt(w->image, s + sl::kSavePath, sl::kSavePathSize), SavePath());
    // The load's display name is a fixed text that depends on the constant set, unlike the dated
    // one a save prints.
    EXPECT_EQ(Display(2), GetParam() == ConstantSet::kPlausible ? "Sav" : "Q7w");
}

INSTANTIATE_TEST_SUITE_P(BothSets, SystemSave, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

// ---- The system save's search over the host listing and check, and the
// system save end to end through the object's ticks.

// The host steps a listing and a check run, in the order the listing and
// check states run them.
void ListAndCheck(World& w, uint32_t slot) {
    // Runs one host step with a fresh context: the object in r3, the slot in r4 and the content's
    // index in r5 where the step takes one. The answer is read back as signed, since errors are
    // negative. ListAndCheck returns void because ASSERT_EQ needs that.
    auto step = [&](PPCFunc* f, uint32_t extra = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kObject;
        ctx.r4 = World::Slot(slot);
        ctx.r5 = extra;
        f(ctx, w.image.base());
        return static_cast<int32_t>(static_cast<uint32_t>(ctx.r3));
    };
    ASSERT_EQ(step(&sub_820A49D0), 1);  // StartEnumerate
    ASSERT_EQ(step(&sub_820A4A88), 1);  // PollEnumerate
    const uint32_t s = World::Slot(slot);
    const uint32_t found = w.image.Read<uint32_t>(s + sl::kFound);
    const uint32_t statuses = w.image.Read<uint32_t>(s + sl::kContentStatus);
    for (uint32_t k = 0; k < found; ++k) {
        // Marked 1 first and set to 0 only when the check both starts and ends with 1, as the
        // check state does. The && keeps the poll from running after a refused start, and such a
        // content stays marked as damaged.
        w.image.Write<uint32_t>(statuses + 4 * k, 1);
        if (step(&sub_820A4B18, k) == 1 && step(&sub_820A4B98) == 1) w.image.Write<uint32_t>(statuses + 4 * k, 0);
    }
}

class SystemSaveFiles : public testing::TestWithParam<ConstantSet> {
protected:
    // Sends the host save files to a temporary folder. folder_ is a member, so it exists before
    // this body runs and outlives the destructor's body, which takes the setting back.
    SystemSaveFiles() { saves::testing::UseFolder(folder_.path() / "saves"); }
    ~SystemSaveFiles() override { saves::testing::UseFolder(std::nullopt); }
    std::string SystemFile() const {
        return GetParam() == ConstantSet::kPlausible ? test_support::physics::save_words::kPlausibleSaveFile
                                                     : test_support::physics::save_words::kScrambledSaveFile;
    }
    std::filesystem::path File() const { return folder_.path() / "saves" / SystemFile(); }
    // The folder is made first, because opening a file does not create it. The stream is a
    // temporary, closed at the end of its statement, so the file is complete on return.
    void Put(size_t bytes) const {
        std::filesystem::create_directories(folder_.path() / "saves");
        std::ofstream(File(), std::ios::binary) << std::string(bytes, '\x5A');
    }
    // A file that cannot be opened reads as an empty vector.
    std::vector<uint8_t> Bytes() const {
        std::ifstream in(File(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

private:
    test_support::TempFolder folder_{"qel_save_status"};
};

TEST_P(SystemSaveFiles, FindSystemSaveTellsAGoodSaveFromADamagedOne) {
    struct Case {
        const char* name;
        // An empty optional means that no file exists, which is not the same as 0, a file without
        // bytes: the first answers not found, the second damaged.
        std::optional<size_t> bytes;
        uint32_t state;
        uint32_t answer;
    };
    const Case cases[] = {
        {"good", sg::kSystemSaveSize, 3, ss::answer::kFoundGood},
        {"one byte short", sg::kSystemSaveSize - 1, 3, ss::answer::kFoundDamaged},
        {"one byte long", sg::kSystemSaveSize + 1, 3, ss::answer::kFoundDamaged},
        {"empty", 0, 3, ss::answer::kFoundDamaged},
        {"not there", std::nullopt, 3, ss::answer::kNotFound},
        {"not ready", sg::kSystemSaveSize, 6, ss::answer::kNotReady},
    };
    for (const Case& c : cases) {
        World w(GetParam());
        // Clears what the case before left, so "not there" really starts without a file.
        std::filesystem::remove_all(File().parent_path());
        if (c.bytes) Put(*c.bytes);
        ListAndCheck(w, 0);
        // The steps were run directly, not through the state handlers, so the state has to be
        // written by hand, and after the listing, for the query's gate to see it.
        w.image.Write<uint32_t>(World::Slot(0) + sl::kState, c.state);
        EXPECT_EQ(w.Call(&sub_8228FD50, {0}), c.answer) << c.name;
        // The save is kept as it was.
        if (c.bytes) {
            // Looking at a damaged save must not repair, cut or delete it.
            EXPECT_EQ(std::filesystem::file_size(File()), *c.bytes) << c.name;
        }
        // Already saved, whatever the room, once the system save is listed.
        if (c.state == 3) {
            // A listed save answers 1 even when damaged, since it is going to be written over;
            // without a file the answer is 0, as the host has room.
            EXPECT_EQ(w.Call(&sub_8228FC50, {0}), c.bytes ? 1u : 0u) << c.name;
        }
    }
}

// The system save through the object's real tick and state handlers, the
// host content steps, the object's polls and the host file result: only the
// save data's address, its play time, the clock and the print are faked.
class TickedWorld {
public:
    explicit TickedWorld(ConstantSet set) : w(set) {
        MakeTickable(w);
        w.fakes.BindBody(ss::kSaveDataOf, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kSaveData; });
        w.fakes.BindBody(ss::kUpdatePlayTime);
        w.fakes.BindBody(ss::kLocalTime);
        // Writes just an end mark, as the display name does not matter to these tests.
        w.fakes.BindBody(ss::kSwprintf, [](PPCContext& ctx, uint8_t* base) { PPC_STORE_U16(static_cast<uint32_t>(ctx.r3), 0); });
        const uint32_t block = 0x54000000u;
        w.image.Write<uint32_t>(bf::kPointer, block);
        w.image.Write<uint32_t>(block + bf::kLoad, kLoadBuffer);
    }
    uint32_t Word(uint32_t offset) const { return w.image.Read<uint32_t>(World::Slot(0) + offset); }
    // Ticks until slot 0 shows a result or is ready with nothing asked.
    void Settle() {
        // Forty ticks bound the wait, so a slot that gets stuck fails the test and does not hang
        // it.
        for (int t = 0; t < 40; ++t) {
            TickObject(w);
            bool asked = false;
            // The request words lie next to each other from select to acknowledge, so one loop
            // covers them all.
            for (uint32_t r = sl::kRequestSelect; r <= sl::kRequestAcknowledge; r += 4) asked = asked || Word(r) != 0;
            // State 3 alone is not the end: a request just queued is still in state 3, and a
            // finished save comes back to 3 with a listing asked for, which has to run as well.
            // State 2 stays until it is acknowledged, so waiting longer would not help.
            if (Word(sl::kState) == 2 || (Word(sl::kState) == 3 && !asked)) return;
        }
        ADD_FAILURE() << "slot 0 still in state " << Word(sl::kState);
    }
    void Save(const std::vector<uint8_t>& data) {
        // The data must be in place before the request, as the ticks read it from that address
        // when the write starts.
        w.image.WriteBytes(kSaveData, data);
        ASSERT_EQ(w.Call(&sub_8228FB00), 1u);
        Settle();
    }
    std::vector<uint8_t> Loaded() const {
        std::vector<uint8_t> loaded(bf::kLoadBytes);
        for (uint32_t k = 0; k < bf::kLoadBytes; ++k) loaded[k] = w.image.Read<uint8_t>(kLoadBuffer + k);
        return loaded;
    }

    World w;
};

std::vector<uint8_t> SaveBytes(uint32_t seed) {
    std::vector<uint8_t> data(sg::kSystemSaveSize);
    // The k / 251 term breaks the 256-byte repeat of k * seed: with seed 7, byte 0 is 0 but byte
    // 256 is 1, since 1792 + 1 wraps to 1. Blocks written in the wrong order or twice therefore
    // change the data.
    for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<uint8_t>(k * seed + k / 251);
    return data;
}

TEST_P(SystemSaveFiles, SavedThenLoadedThroughTheTicks) {
    TickedWorld t(GetParam());
    const std::vector<uint8_t> data = SaveBytes(7);
    t.Save(data);
    EXPECT_EQ(t.Word(sl::kState), 3u);
    EXPECT_EQ(t.Word(sl::kResult), 0u);
    EXPECT_EQ(t.Word(sl::kTransferred), sg::kSystemSaveSize) << "the file result's byte count";
    EXPECT_EQ(Bytes(), data) << "the file is the slot-0 block byte for byte";

    // Another filler than the saved bytes, so the data found later must come from the file.
    for (uint32_t k = 0; k < bf::kLoadBytes; k += 4) t.w.image.Write<uint32_t>(kLoadBuffer + k, 0xA5A5A5A5u);
    // Cleared so that the count checked after the load is the load's own and not the one left by
    // the save.
    t.w.image.Write<uint32_t>(World::Slot(0) + sl::kTransferred, 0);
    ASSERT_EQ(t.w.Call(&sub_8228FBC0, {0}), 1u);
    t.Settle();
    EXPECT_EQ(t.Word(sl::kState), 3u);
    EXPECT_EQ(t.Word(sl::kResult), 0u);
    EXPECT_EQ(t.Word(sl::kTransferred), bf::kLoadBytes);
    // Compared as whole vectors, which also requires the load buffer and the system save to have
    // the same size.
    EXPECT_EQ(t.Loaded(), data);
    EXPECT_EQ(Bytes(), data);
}

// A write that fails, and one the device had no room for (its block left
// with the full device's error, which the write's poll turns into -10): each
// ends in the result state with its result, the old save kept whole.
TEST_P(SystemSaveFiles, AFailedOrFullWriteEndsWithItsResultAndKeepsTheOldFile) {
    struct Case {
        const char* name;
        // Selects how the write goes wrong: true replaces the start step with one that leaves the
        // full-device status, false makes the host's write call fail.
        bool full;
        uint32_t result;
    };
    const Case cases[] = {{"failed", false, sg::result::kSaveFailed}, {"device full", true, sg::result::kDeviceFull}};
    for (const Case& c : cases) {
        std::filesystem::remove_all(File().parent_path());
        TickedWorld t(GetParam());
        const std::vector<uint8_t> old = SaveBytes(7);
        t.Save(old);
        // Fatal, since the later check that the old file is kept means nothing unless it was
        // written in the first place.
        ASSERT_EQ(Bytes(), old) << c.name;

        // Starts from the system's calls and replaces only write, so opening, closing and removing
        // files still work for real.
        saves::testing::WriteCalls failing = saves::testing::SystemWriteCalls();
        failing.write = [](int, const void*, size_t) -> ssize_t {
            errno = EIO;
            return -1;
        };
        if (c.full) {
            // Answers 1, started, with no event and no file handle, so the handler goes on to its
            // poll. The poll finds the full-device status in the file block, and the save ends
            // with kDeviceFull by the same route as a real full disk.
            t.w.fakes.Bind(sg::kStartWrite, [](PPCContext& ctx, uint8_t* base) {
                const uint32_t s = static_cast<uint32_t>(ctx.r4);
                PPC_STORE_U32(s + sl::kFileBlock + sg::block::kStatus, save_game::poll::kDiskFull);
                PPC_STORE_U32(s + sl::kFileEvent, 0);
                PPC_STORE_U32(s + sl::kFileHandle, sl::kNoFile);
                ctx.r3 = 1;
            });
        } else {
            saves::testing::UseWriteCalls(&failing);
        }
        // Seed 11 gives bytes that differ from the old save, so a file that was replaced after all
        // would be noticed.
        t.Save(SaveBytes(11));
        // Takes back the pointer to failing before that local goes out of scope at the end of the
        // loop's turn; without this the next case's first save would write through it.
        saves::testing::UseWriteCalls(nullptr);
        EXPECT_EQ(t.Word(sl::kState), 2u) << c.name;
        EXPECT_EQ(t.Word(sl::kResult), c.result) << c.name;
        // 0 is a free lock: a failed save must still release it, or no other slot could run an
        // operation.
        EXPECT_EQ(t.w.image.Read<uint32_t>(kObject + sg::object::kLock), 0u) << c.name;
        EXPECT_EQ(Bytes(), old) << c.name;
        // The new data goes to a file ending in .tmp first, and a failed write must not leave it
        // behind.
        EXPECT_FALSE(std::filesystem::exists(File().string() + ".tmp")) << c.name;
        if (c.full) {
            // The failed start is not tried again during the remaining ticks.
            EXPECT_EQ(t.w.fakes.CallCount(sg::kStartWrite), 1u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, SystemSaveFiles, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace save_status_test
