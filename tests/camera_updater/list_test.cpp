// The controller list's vector of pointers, run through the list's class
// table with its six slots at the translated operations: the count, growth
// with every allocation and copy, the last pointer, removing the first,
// clearing, the deleting destructor, the length limit, corrupt records (the
// trap line, then nothing touched), the updater reaching the list, and lists
// whose words cross the top of the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>
#include <fmt/format.h>

#include "camera_updater/updater_world.h"
#include "qel_pch.h"
#include "records/controller_list.h"
#include "records/guest_call.h"
#include "support/category_lines.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

namespace cu = camera_updater;
namespace ls = camera_updater::list::slot;
namespace vr = camera_updater::list::vector;
using namespace camera_updater_test;

constexpr uint32_t kNew = cu::fn::kOperatorNew;
constexpr uint32_t kDelete = cu::fn::kOperatorDelete;
constexpr uint32_t kList = 0x40180000u;
constexpr uint32_t kRecord = 0x40180100u;
constexpr uint32_t kStorage = 0x40181000u;
constexpr uint32_t kSpareWord = 0x5BA4E000u;  // the record's +0, never touched
const std::string kTrapLine = "tw/td trap hit (type 22)";

uint32_t U32(uint64_t r) { return static_cast<uint32_t>(r); }
uint32_t Pointer(uint32_t i) { return 0x4C000000u + 0x40u * i; }  // a controller's address

struct Words {
    uint32_t first, end, storage_end;
    bool operator==(const Words&) const = default;
};
std::string Show(const Words& w) { return fmt::format("{{{:08X} {:08X} {:08X}}}", w.first, w.end, w.storage_end); }

// One allocator call: operator new with its size, or delete with its block.
struct HeapCall {
    uint32_t callee;
    uint32_t r3;
    bool operator==(const HeapCall&) const = default;
};

class ListWorld : public UpdaterWorld {
public:
    ListWorld() { UseBuiltList(); }

    // The list at `list` pointing at the record at `record` with these words.
    void Place(Words w, uint32_t list = kList, uint32_t record = kRecord) const {
        image.Write<uint32_t>(list, cu::list::kTable);
        image.Write<uint32_t>(list + cu::list::kVector, record);
        image.Write<uint32_t>(record + vr::kSpare, kSpareWord);
        image.Write<uint32_t>(record + vr::kFirst, w.first);
        image.Write<uint32_t>(record + vr::kEnd, w.end);
        image.Write<uint32_t>(record + vr::kStorageEnd, w.storage_end);
    }
    // Elements at `first` in storage of `capacity` elements, the rest of the
    // storage a pattern; the record's words for them.
    Words Lay(const std::vector<uint32_t>& elements, uint32_t capacity, uint32_t first = kStorage) const {
        for (uint32_t i = 0; i < capacity; ++i)
            image.Write<uint32_t>(first + 4 * i, i < elements.size() ? elements[i] : 0xEEEE0000u + i);
        return {first, first + 4 * static_cast<uint32_t>(elements.size()), first + 4 * capacity};
    }
    Words Read(uint32_t record = kRecord) const {
        return {image.Read<uint32_t>(record + vr::kFirst), image.Read<uint32_t>(record + vr::kEnd),
                image.Read<uint32_t>(record + vr::kStorageEnd)};
    }
    std::vector<uint32_t> Elements(uint32_t record = kRecord) const {
        const Words w = Read(record);
        std::vector<uint32_t> out;
        for (uint32_t at = w.first; at != w.end && out.size() < 64; at += 4) out.push_back(image.Read<uint32_t>(at));
        return out;
    }
    // The list's slot with r3 = the list and r4.
    uint32_t Op(uint32_t slot, uint32_t r4 = 0, uint32_t list = kList) {
        ctx.r3 = list;
        ctx.r4 = r4;
        game_core::CallSlot(ctx, base(), list, slot, 0);
        return U32(ctx.r3);
    }
    std::vector<HeapCall> Heap() const {
        std::vector<HeapCall> out;
        for (const Call& c : calls())
            if (c.callee == kNew || c.callee == kDelete) out.push_back({c.callee, U32(c.at_entry.r3)});
        return out;
    }
};

TEST(ControllerList, CountIsTheElementsBetweenFirstAndEnd) {
    struct Row {
        const char* name;
        Words words;
        uint32_t count;
    };
    const Row rows[] = {
        {"no storage", {0, 0, 0}, 0},
        {"storage, no element", {kStorage, kStorage, kStorage + 16}, 0},
        {"one", {kStorage, kStorage + 4, kStorage + 16}, 1},
        {"many", {kStorage, kStorage + 28, kStorage + 36}, 7},
        // No iterator is made: no check, and no storage counts nothing.
        {"no storage but an end", {0, kStorage + 8, kStorage + 16}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ListWorld world;
        world.Place(row.words);
        test_support::CategoryLines cpu("cpu");
        EXPECT_EQ(world.Op(ls::kCount), row.count);
        EXPECT_TRUE(cpu.Texts().empty());
    }
}

// The constructor's record, then ten appends: capacities 1, 2, 3, 4, 6, 6, 9,
// 9, 9, 13, each growth one operator new of the new capacity, the elements
// copied over, and the old storage back to operator delete.
TEST(ControllerList, AppendGrowsByHalfTheCapacityAtLeastToTheNeededSize) {
    ListWorld world;
    world.ctx.r3 = kList;
    controller_list::ControllerList_Construct(world.ctx, world.base());
    EXPECT_EQ(U32(world.ctx.r3), kList);
    const uint32_t record = world.image.Read<uint32_t>(kList + cu::list::kVector);
    EXPECT_EQ(record, kArena);
    EXPECT_EQ(world.Heap(), (std::vector<HeapCall>{{kNew, vr::kSize}}));
    EXPECT_EQ(world.Read(record), (Words{0, 0, 0}));

    const uint32_t capacities[] = {1, 2, 3, 4, 6, 6, 9, 9, 9, 13};
    uint32_t capacity = 0;
    for (uint32_t n = 1; n <= std::size(capacities); ++n) {
        SCOPED_TRACE(n);
        const Words before = world.Read(record);
        const uint32_t block = world.arena_next;
        world.ClearCalls();
        world.Op(ls::kAppend, Pointer(n));
        const bool grew = capacities[n - 1] != capacity;
        capacity = capacities[n - 1];
        std::vector<HeapCall> heap;
        if (grew) {
            heap.push_back({kNew, 4 * capacity});
            if (before.first != 0) heap.push_back({kDelete, before.first});
        }
        EXPECT_EQ(world.Heap(), heap);
        const uint32_t first = grew ? block : before.first;
        const Words now = world.Read(record);
        EXPECT_EQ(now, (Words{first, first + 4 * n, first + 4 * capacity})) << Show(now);
        std::vector<uint32_t> want;
        for (uint32_t i = 1; i <= n; ++i) want.push_back(Pointer(i));
        EXPECT_EQ(world.Elements(record), want);
        EXPECT_EQ(world.Op(ls::kCount), n);
    }
}

TEST(ControllerList, LastIsTheLastPointerOrZero) {
    struct Row {
        const char* name;
        std::vector<uint32_t> elements;
        uint32_t capacity;  // 0: no storage
        uint32_t last;
    };
    const Row rows[] = {
        {"no storage", {}, 0, 0},
        {"storage, no element", {}, 2, 0},
        {"one", {Pointer(1)}, 1, Pointer(1)},
        {"three", {Pointer(1), Pointer(2), Pointer(3)}, 4, Pointer(3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ListWorld world;
        world.Place(row.capacity == 0 ? Words{0, 0, 0} : world.Lay(row.elements, row.capacity));
        EXPECT_EQ(world.Op(ls::kLast), row.last);
    }
}

// erase(begin()): the elements after the first move down one, end steps
// back; the word past the new end keeps the old last, the rest of the storage
// is not written.
TEST(ControllerList, RemoveFirstShiftsTheRestDown) {
    ListWorld world;
    const Words laid = world.Lay({Pointer(1), Pointer(2), Pointer(3)}, 4);
    world.Place(laid);
    test_support::CategoryLines cpu("cpu");
    world.Op(ls::kRemoveFirst);
    EXPECT_EQ(world.Read(), (Words{kStorage, kStorage + 8, kStorage + 16}));
    EXPECT_EQ(world.Elements(), (std::vector<uint32_t>{Pointer(2), Pointer(3)}));
    EXPECT_EQ(world.image.Read<uint32_t>(kStorage + 8), Pointer(3));
    EXPECT_EQ(world.image.Read<uint32_t>(kStorage + 12), 0xEEEE0003u);
    EXPECT_TRUE(world.Heap().empty());
    EXPECT_TRUE(cpu.Texts().empty());
    world.Op(ls::kRemoveFirst);
    world.Op(ls::kRemoveFirst);
    EXPECT_EQ(world.Read(), (Words{kStorage, kStorage, kStorage + 16}));
}

TEST(ControllerList, RemoveFirstOfNothingWritesNothing) {
    for (const Words& words : {Words{0, 0, 0}, Words{kStorage, kStorage, kStorage + 8}}) {
        SCOPED_TRACE(Show(words));
        ListWorld world;
        world.Place(words);
        world.image.Write<uint32_t>(kStorage, 0xEEEE0000u);
        world.image.Write<uint32_t>(kStorage - 4, 0xEEEEFFFFu);
        test_support::CategoryLines cpu("cpu");
        world.Op(ls::kRemoveFirst);
        EXPECT_EQ(world.Read(), words);
        EXPECT_EQ(world.image.Read<uint32_t>(kStorage), 0xEEEE0000u);
        EXPECT_EQ(world.image.Read<uint32_t>(kStorage - 4), 0xEEEEFFFFu);
        EXPECT_TRUE(cpu.Texts().empty());
    }
}

TEST(ControllerList, ClearKeepsTheStorage) {
    {
        ListWorld empty;
        empty.Place({0, 0, 0});
        empty.Op(ls::kClear);
        EXPECT_EQ(empty.Read(), (Words{0, 0, 0}));
    }
    ListWorld world;
    const Words laid = world.Lay({Pointer(1), Pointer(2), Pointer(3)}, 4);
    world.Place(laid);
    world.Op(ls::kClear);
    EXPECT_EQ(world.Read(), (Words{kStorage, kStorage, kStorage + 16}));
    EXPECT_EQ(world.Op(ls::kCount), 0u);
    EXPECT_EQ(world.Op(ls::kLast), 0u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(world.image.Read<uint32_t>(kStorage + 4 * i), Pointer(i + 1));
    EXPECT_TRUE(world.Heap().empty());
    // Appending again uses the kept storage.
    world.Op(ls::kAppend, Pointer(9));
    EXPECT_EQ(world.Elements(), std::vector<uint32_t>{Pointer(9)});
    EXPECT_TRUE(world.Heap().empty());
}

// The storage (when there is one), the record, then the list with bit 0 of
// the flags; r3 = the list.
TEST(ControllerList, DeletingDestructorFreesStorageRecordAndTheListWithBitZero) {
    struct Row {
        bool storage;
        uint32_t flags;
    };
    const Row rows[] = {{true, 0}, {true, 1}, {false, 0}, {false, 1}, {true, 2}, {true, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(fmt::format("storage {} flags {}", row.storage, row.flags));
        ListWorld world;
        world.Place(row.storage ? world.Lay({Pointer(1), Pointer(2)}, 3) : Words{0, 0, 0});
        EXPECT_EQ(world.Op(ls::kDelete, row.flags), kList);
        std::vector<HeapCall> want;
        if (row.storage) want.push_back({kDelete, kStorage});
        want.push_back({kDelete, kRecord});
        if (row.flags & 1) want.push_back({kDelete, kList});
        EXPECT_EQ(world.Heap(), want);
    }
}

// A record claiming the most elements the vector may hold: appending is the
// vector's length error, an error line, no allocation and no change. (Its
// words wrap: 0x3FFFFFFF elements span all but one word of the window.)
TEST(ControllerList, AppendPastTheMostElementsIsRefusedWithAnErrorLine) {
    ListWorld world;
    const Words full{kStorage, kStorage + 4 * vr::kMaxElements, kStorage + 4 * vr::kMaxElements};
    world.Place(full);
    EXPECT_EQ(world.Op(ls::kCount), vr::kMaxElements);
    test_support::LogFileCapture log;
    test_support::CategoryLines cpu("cpu");
    world.Op(ls::kAppend, Pointer(1));
    EXPECT_TRUE(world.Heap().empty());
    EXPECT_EQ(world.Read(), full);
    EXPECT_TRUE(cpu.Texts().empty());
    EXPECT_NE(log.Text().find("ControllerList 0x40180000: the vector holds 1073741823 elements, the most it can; "
                              "0x4C000040 is not appended"),
              std::string::npos)
        << log.Text();
}

// One below the most, with no room: growing by half would pass the limit, so
// the vector asks for exactly the most; a refused block leaves it as it was.
TEST(ControllerList, AGrowthToTheMostWhoseBlockIsRefusedLeavesTheVector) {
    ListWorld world;
    const uint32_t most = vr::kMaxElements - 1;
    const Words full{kStorage, kStorage + 4 * most, kStorage + 4 * most};
    world.Place(full);
    world.failing_news = {0};
    test_support::LogFileCapture log;
    world.Op(ls::kAppend, Pointer(1));
    EXPECT_EQ(world.Heap(), (std::vector<HeapCall>{{kNew, 4 * vr::kMaxElements}}));
    EXPECT_EQ(world.Read(), full);
    EXPECT_NE(log.Text().find("ControllerList 0x40180000: operator new(4294967292) gave no storage for 1073741823 "
                              "elements; 0x4C000040 is not appended"),
              std::string::npos)
        << log.Text();
}

// Corrupt records: an operation that makes an iterator from one traps, then
// leaves the record and every word around its storage as they were. The last
// pointer and removing the first make no iterator when the count is 0.
TEST(ControllerList, ACorruptRecordTrapsAndTouchesNothing) {
    struct Record {
        const char* name;
        Words words;
        bool counts;  // a non-zero count
    };
    const Record records[] = {
        {"end before first", {kStorage, kStorage - 8, kStorage + 16}, true},
        {"end past the storage", {kStorage, kStorage + 24, kStorage + 16}, true},
        {"no storage but an end", {0, kStorage + 8, 0}, false},
        {"no storage but a storage end", {0, 0, kStorage + 16}, false},
        {"end between two elements", {kStorage, kStorage + 6, kStorage + 16}, true},
        {"first not on a word", {kStorage + 2, kStorage + 10, kStorage + 18}, true},
    };
    struct Op {
        const char* name;
        uint32_t slot;
        bool needs_count;
    };
    const Op ops[] = {{"last", ls::kLast, true},
                      {"append", ls::kAppend, false},
                      {"remove first", ls::kRemoveFirst, true},
                      {"clear", ls::kClear, false}};
    constexpr uint32_t kFrom = kStorage - 0x40, kTo = kStorage + 0x80;
    for (const Record& record : records) {
        for (const Op& op : ops) {
            SCOPED_TRACE(fmt::format("{}: {}", record.name, op.name));
            ListWorld world;
            world.Place(record.words);
            for (uint32_t at = kFrom; at < kTo; at += 4) world.image.Write<uint32_t>(at, 0xCA000000u ^ at);
            test_support::CategoryLines cpu("cpu");
            const uint32_t r3 = world.Op(op.slot, Pointer(7));
            const bool traps = !op.needs_count || record.counts;
            EXPECT_EQ(cpu.Texts(), traps ? std::vector<std::string>{kTrapLine} : std::vector<std::string>{});
            EXPECT_EQ(world.Read(), record.words) << Show(world.Read());
            EXPECT_EQ(world.image.Read<uint32_t>(kRecord + vr::kSpare), kSpareWord);
            for (uint32_t at = kFrom; at < kTo; at += 4)
                ASSERT_EQ(world.image.Read<uint32_t>(at), 0xCA000000u ^ at) << fmt::format("{:08X}", at);
            EXPECT_TRUE(world.Heap().empty());
            if (op.slot == ls::kLast) {
                EXPECT_EQ(r3, 0u);
            }
        }
    }
}

// The updater through the tests' table with the real list: Create appends
// its still controller, AddController a second, HasControllers answers 1,
// StepList removes the still controller, and the deleting destructor counts
// the list, then frees its storage, its record and the list.
TEST(ControllerList, TheUpdaterReachesTheListThroughItsTable) {
    ListWorld world;
    const std::pair<uint32_t, uint32_t> constructors[] = {
        {cu::fn::kGameCameraConstruct, cu::game_camera::kTable},
        {cu::fn::kStillConstruct, cu::controller::still::kTable},
    };
    for (auto [f, table] : constructors)
        world.fakes.Bind(f, [&world, table](PPCContext& c, uint8_t*) {
            world.image.Write<uint32_t>(U32(c.r3), table);
        });
    constexpr uint32_t kAdded = 0x40190000u;
    world.AnswerWord(cu::kPrimaryTable, cu::slot::kNextController, kAdded);
    world.ctx.r3 = kUpdater;
    world.ctx.r4 = kCreationRecord;
    world.Run(&sub_820A8B88);
    const uint32_t list = world.image.Read<uint32_t>(kUpdater + cu::kList);
    const uint32_t record = world.image.Read<uint32_t>(list + cu::list::kVector);
    const uint32_t still = record + vr::kSize;  // the fake heap's next block
    ASSERT_EQ(world.Elements(record), std::vector<uint32_t>{still});
    const uint32_t first_storage = world.Read(record).first;

    world.ctx.r3 = kUpdater;
    world.Run(&sub_820A82E8);
    EXPECT_EQ(U32(world.ctx.r3), 1u);
    EXPECT_EQ(world.Elements(record), (std::vector<uint32_t>{still, kAdded}));
    const uint32_t storage = world.Read(record).first;
    EXPECT_NE(storage, first_storage);

    world.ctx.r3 = kUpdater;
    world.Run(&sub_820A83C8);
    EXPECT_EQ(U32(world.ctx.r3), 1u);

    world.ctx.r3 = kUpdater;
    world.Run(&sub_820A8408);
    EXPECT_EQ(world.Elements(record), std::vector<uint32_t>{kAdded});

    world.ClearCalls();
    world.ctx.r3 = kUpdater;
    world.ctx.r4 = 0;
    world.Run(&sub_820A8B38);
    EXPECT_EQ(world.Heap(), (std::vector<HeapCall>{{kDelete, storage}, {kDelete, record}, {kDelete, list}}));
    EXPECT_EQ(world.image.Read<uint32_t>(kUpdater + cu::kList), 0u);
}

// Lists at the top of the window: the list, the record or the storage crossing
// 2^32. Appending with room, the count, the last pointer, removing the first,
// a growth out of the crossing storage and the deleting destructor put every
// word where the guest's 32-bit arithmetic does.
TEST(ControllerList, WordsCrossingTheTopOfTheWindowWrap) {
    struct Layout {
        const char* name;
        uint32_t list, record, first;
    };
    const Layout layouts[] = {
        {"list", 0xFFFFFFFCu, kRecord, kStorage},
        {"record", 0xFFFFFFE8u, 0xFFFFFFF8u, kStorage},
        {"storage", 0xFFFFFFD0u, 0xFFFFFFE0u, 0xFFFFFFF8u},
    };
    for (const Layout& at : layouts) {
        SCOPED_TRACE(at.name);
        ListWorld world;
        for (uint32_t a = 0; a < 0x40; a += 4) world.image.Write<uint32_t>(a, 0xDEAD0000u + a);
        world.Place(world.Lay({Pointer(1), Pointer(2)}, 4, at.first), at.list, at.record);
        const auto word = [&](uint32_t i) { return world.image.Read<uint32_t>(at.first + 4 * i); };
        test_support::CategoryLines cpu("cpu");

        world.Op(ls::kAppend, Pointer(3), at.list);
        EXPECT_EQ(word(2), Pointer(3));
        EXPECT_EQ(world.Read(at.record), (Words{at.first, at.first + 12, at.first + 16}));
        EXPECT_EQ(world.Op(ls::kCount, 0, at.list), 3u);
        EXPECT_EQ(world.Op(ls::kLast, 0, at.list), Pointer(3));
        world.Op(ls::kRemoveFirst, 0, at.list);
        EXPECT_EQ(word(0), Pointer(2));
        EXPECT_EQ(word(1), Pointer(3));
        world.Op(ls::kAppend, Pointer(4), at.list);
        world.Op(ls::kAppend, Pointer(5), at.list);
        EXPECT_EQ(world.Read(at.record), (Words{at.first, at.first + 16, at.first + 16}));
        EXPECT_TRUE(world.Heap().empty());

        world.Op(ls::kAppend, Pointer(6), at.list);  // grows to 6 in the arena
        EXPECT_EQ(world.Heap(), (std::vector<HeapCall>{{kNew, 24}, {kDelete, at.first}}));
        EXPECT_EQ(world.Read(at.record), (Words{kArena, kArena + 20, kArena + 24}));
        EXPECT_EQ(world.Elements(at.record),
                  (std::vector<uint32_t>{Pointer(2), Pointer(3), Pointer(4), Pointer(5), Pointer(6)}));

        world.ClearCalls();
        EXPECT_EQ(world.Op(ls::kDelete, 1, at.list), at.list);
        EXPECT_EQ(world.Heap(),
                  (std::vector<HeapCall>{{kDelete, kArena}, {kDelete, at.record}, {kDelete, at.list}}));
        EXPECT_TRUE(cpu.Texts().empty());
        // Below 0x40 only the words the layout puts there changed.
        for (uint32_t a = 0; a < 0x40; a += 4) {
            const bool list_word = a == static_cast<uint32_t>(at.list + 4);
            const bool record_word = a - static_cast<uint32_t>(at.record + 4) < 12 && at.record > 0xFFFFFFF0u;
            const bool storage_word = a - at.first < 16 && at.first > 0xFFFFFFF0u;
            if (!list_word && !record_word && !storage_word) {
                EXPECT_EQ(world.image.Read<uint32_t>(a), 0xDEAD0000u + a) << a;
            }
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
