// Tearing the input objects down: the manager's destructor, the deleting
// destructors of the manager, the physical pad and the processors, and the
// processor's 16-byte entry copy, each reached at its guest address through
// the function table.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "input/input_manager.h"
#include "input/input_processor.h"
#include "input/pads.h"
#include "input_core/input_fixture.h"

namespace input_core_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kPtrListClear = 0x820ACF88;
constexpr uint32_t kOperatorDelete = 0x825A70E8;
constexpr uint32_t kObject = test_support::kScratch + 0x7000;  // a pad or processor of its own

// Walks the table up to its entry with a null host, which ends it. An address that is not listed
// gives null, and callers must check for that before calling.
PPCFunc* Listed(uint32_t address) {
    for (const PPCFuncMapping* m = qel::kFunctionTable; m->host != nullptr; ++m)
        if (m->guest == address) return m->host;
    return nullptr;
}

// A heap call as the fakes saw it: which, r3, lr, and the word at r3 + 0 of
// the object being torn down at that moment.
struct HeapCall {
    uint32_t address, r3, lr, object_table;
    bool operator==(const HeapCall&) const = default;
};
void PrintTo(const HeapCall& c, std::ostream* out) {
    *out << std::hex << "{" << c.address << " r3 " << c.r3 << " lr " << c.lr << " table " << c.object_table << "}";
}

// The two heap functions are replaced by recorders, so a teardown runs its real code while its
// frees are only noted. Memory stays readable afterwards, which lets the tests inspect an object
// that was just "freed".
class Teardown : public testing::Test {
protected:
    Teardown() {
        // PtrList::Clear has no translation; operator delete's override runs
        // its translated body with the native heap off.
        input_.fakes.Bind(kPtrListClear, Recorder(kPtrListClear));
        input_.fakes.BindBody(kOperatorDelete, Recorder(kOperatorDelete));
    }
    // The table word is read when the heap function is called, not when the test ends. That shows
    // how far the teardown had got: the derived table means the destructor was still at work, the
    // base table that it had finished.
    test_support::FakeCallees::Behaviour Recorder(uint32_t address) {
        return [this, address](PPCContext& ctx, uint8_t* base) {
            heap_calls_.push_back({address, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.lr),
                                   guest::load_be<uint32_t>(base, torn_down_)});
        };
    }
    // r3 = object, r4 = flags, through the function listed at the address.
    PPCContext Call(uint32_t address, uint32_t object, uint32_t flags = 0) {
        PPCFunc* function = Listed(address);
        EXPECT_NE(function, nullptr) << std::hex << address << " is not in the function table";
        PPCContext ctx = MakeContext();
        ctx.r3 = object;
        ctx.r4 = flags;
        ctx.lr = 0x82104444;
        torn_down_ = object;
        if (function != nullptr) function(ctx, input_.image.base());
        return ctx;
    }

    // Declared ahead of input_, so the switches are in place before the image is built and are
    // restored after it is gone.
    Switches switches_{true, false};  // the title's heap: every free reaches the fake
    InputImage input_;
    uint32_t torn_down_ = 0;
    std::vector<HeapCall> heap_calls_;
};

TEST_F(Teardown, TheManagersDestructorEmptiesTheListsFromTheLastAndLeavesEveryMemberAsItsBase) {
    input_.BuildManager();
    // The expected calls are worked out before the teardown because it zeroes the head pointers at
    // list + 4. Lists are 12 bytes apart, so the order runs from offset 48 down to 0, with a clear
    // and then a free for each, ten calls in all. The manager's own table is still in place during
    // them, so its base table must be stored later.
    std::vector<HeapCall> expected;
    for (int j = 4; j >= 0; --j) {
        const uint32_t list = kManager + input::kManagerListeners + 12 * j;
        expected.push_back({kPtrListClear, list, 0x82098F5C, input::kManagerTable});
        expected.push_back({kOperatorDelete, input_.Word(list + 4), 0x82098F64, input::kManagerTable});
    }
    const PPCContext ctx = Call(0x82098F30, kManager);

    EXPECT_EQ(heap_calls_, expected) << "each list cleared, then its head node freed";
    // The recorders change no guest memory, so these zeros were written by the destructor itself.
    for (uint32_t j = 0; j < 5; ++j) EXPECT_EQ(input_.Word(kManager + 3920 + 12 * j + 4), 0u) << "list " << j;
    for (uint32_t k = 0; k < 5; ++k)
        EXPECT_EQ(input_.Word(input::ManagerProcessor(kManager, k)), input::kInputProcessorBaseTable) << k;
    // Physical and logical pads end on the same base table, so both loops compare with one
    // address.
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(input_.Word(input::ManagerPhysicalPad(kManager, k)), 0x8206CBE4u) << k;
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(input_.Word(input::ManagerLogicalPad(kManager, k)), 0x8206CBE4u) << k;
    EXPECT_EQ(input_.Word(kManager), 0x82000A38u);
    EXPECT_EQ(input_.Word(kManager + 4), kManagerWord) << "the creator's word stays";
    // The stack pointer and return address must come back as the caller left them.
    EXPECT_EQ(ctx.r1, MakeContext().r1);
    EXPECT_EQ(ctx.lr, 0x82104444u);
}

// Each deleting destructor: the object as its base afterwards, the rest of
// its record untouched, and the object freed after its destructor ran, only
// when bit 0 of the flags is set.
struct DestroyCase {
    // One row per deleting destructor. The size bounds the word-by-word comparison, and build is
    // run again before every call because a teardown leaves the object with its base table.
    const char* name;
    uint32_t address;
    uint32_t size;
    uint32_t destructor_return;  // the return address of the free
    uint32_t base_table;
    void (*build)(InputImage& input, uint32_t object);
};
void PrintTo(const DestroyCase& c, std::ostream* out) { *out << c.name; }

// Ignores the address: the manager is built at kManager, which is also what Object() returns for
// this row.
void BuildManager(InputImage& input, uint32_t) { input.BuildManager(); }

// The two processor rows share a size and a base table, and differ in their constructor and in the
// destructor reached. The lambdas capture nothing, so they convert to the plain function pointer
// in the row.
const DestroyCase kDestroyCases[] = {
    {"TheInputManager", 0x82098FF8, input::kManagerSize, 0x82099028, 0x82000A38, &BuildManager},
    {"APhysicalPad", 0x82592058, input::kPhysicalPadSize, 0x82592088, 0x8206CBE4,
     [](InputImage& input, uint32_t object) { input::PhysicalPadConstruct(input.image.base(), object); }},
    {"AnInputProcessorBase", 0x825925A8, input::kProcessorSize, 0x825925D8, 0x8206CC00,
     [](InputImage& input, uint32_t object) { input::InputProcessorBaseConstruct(input.image.base(), object); }},
    {"AnInputProcessor", 0x8258CF40, input::kProcessorSize, 0x8258CF70, 0x8206CC00,
     [](InputImage& input, uint32_t object) { input::InputProcessorConstruct(input.image.base(), object); }},
};

// Teardown already derives from testing::Test, so the parameter comes in through
// WithParamInterface, which adds no second Test base.
class DeletingDestructor : public Teardown, public testing::WithParamInterface<DestroyCase> {
protected:
    uint32_t Object() const { return GetParam().address == 0x82098FF8 ? kManager : kObject; }
};

TEST_P(DeletingDestructor, LeavesTheBaseAndFreesOnlyWithBitZero) {
    const DestroyCase& c = GetParam();
    const uint32_t object = Object();
    // The values tell a test of bit 0 from similar tests: 2 is nonzero but must not free, and
    // FFFFFFFF is not equal to 1 but must free.
    for (uint32_t flags : {0u, 1u, 2u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(flags);
        c.build(input_, object);
        std::vector<uint32_t> before;
        // Starts at offset 4, since the table word at 0 is meant to change.
        for (uint32_t offset = 4; offset < c.size; offset += 4) before.push_back(input_.Word(object + offset));
        // Cleared after the build, so that neither the previous round nor the building itself adds
        // to this round's calls.
        heap_calls_.clear();

        const PPCContext ctx = Call(c.address, object, flags);

        EXPECT_EQ(ctx.r3, object) << "the object is returned";
        EXPECT_EQ(ctx.lr, 0x82104444u);
        EXPECT_EQ(ctx.r1, MakeContext().r1);
        EXPECT_EQ(input_.Word(object), c.base_table);
        // The manager also frees its list head nodes through operator delete, so frees of the
        // object are picked out by r3.
        std::vector<HeapCall> frees;
        for (const HeapCall& call : heap_calls_)
            if (call.address == kOperatorDelete && call.r3 == object) frees.push_back(call);
        if ((flags & 1) != 0) {
            ASSERT_EQ(frees.size(), 1u);
            EXPECT_EQ(frees[0].lr, c.destructor_return);
            EXPECT_EQ(frees[0].object_table, c.base_table) << "freed after the destructor ran";
            // For the manager this also proves that its lists were emptied before its own memory
            // was given up.
            EXPECT_EQ(heap_calls_.back(), frees[0]) << "the last heap call";
        } else {
            EXPECT_TRUE(frees.empty());
        }
        // The manager is left out because its destructor also rewrites its list heads and the
        // tables of the pads and processors inside it.
        if (c.address != 0x82098FF8) {
            EXPECT_TRUE(heap_calls_.size() == frees.size()) << "a pad or processor frees nothing else";
            std::vector<uint32_t> after;
            for (uint32_t offset = 4; offset < c.size; offset += 4) after.push_back(input_.Word(object + offset));
            EXPECT_EQ(after, before) << "only the table word changes";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Objects, DeletingDestructor, testing::ValuesIn(kDestroyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// InputValues::CopyEntry: r3 = 16 bytes, r4 = the processor, r5 = &k.
struct EntryCase {
    const char* name;
    uint32_t k;
    uint32_t destination;
};
void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

class EntryCopy : public Teardown, public testing::WithParamInterface<EntryCase> {};

// Every source word holds A0000000 plus its own offset, so a copied word names the place it came
// from. Entries start at 64 and are 16 bytes long: for k = 2 the copy begins at 64 + 32 = 96,
// giving A0000060, A0000064, A0000068 and A000006C.
TEST_P(EntryCopy, CopiesTheSixteenBytesOfEntryKAndReturnsTheDestination) {
    const EntryCase& c = GetParam();
    for (uint32_t offset = 0; offset < 416; offset += 4)
        input_.image.Write<uint32_t>(kObject + offset, 0xA0000000u + offset);
    // Paints 32 bytes from 8 before the destination: two guard words, the 16 bytes to be
    // overwritten, then two more guard words.
    for (uint32_t offset = 0; offset < 32; offset += 4)
        input_.image.Write<uint32_t>(c.destination - 8 + offset, 0x5A5A5A5A);
    // The index is passed by address, so it is stored in guest memory and r5 points to it.
    input_.image.Write<uint32_t>(kIndexWord, c.k);
    // Called directly instead of through Call, which takes r4 as flags and sets no r5.
    PPCFunc* function = Listed(0x825920A8);
    ASSERT_NE(function, nullptr);
    PPCContext ctx = MakeContext();
    ctx.r3 = c.destination;
    ctx.r4 = kObject;
    ctx.r5 = kIndexWord;
    function(ctx, input_.image.base());

    EXPECT_EQ(ctx.r3, c.destination);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(input_.Word(c.destination + 4 * i), 0xA0000000u + 64 + 16 * c.k + 4 * i) << "word " << i;
    EXPECT_EQ(input_.Word(c.destination - 4), 0x5A5A5A5Au) << "nothing before the destination";
    EXPECT_EQ(input_.Word(c.destination + 16), 0x5A5A5A5Au) << "nothing after it";
}

// The last destination is aligned to 4 bytes but not to 16. A 16-byte store that rounded its
// address down would begin at 7400, hit the guard word just before the destination and leave the
// final word unwritten.
INSTANTIATE_TEST_SUITE_P(Entries, EntryCopy,
                         testing::Values(EntryCase{"TheLeftDeadZonedValues", 0, test_support::kScratch + 0x7400},
                                         EntryCase{"TheRightDeadZonedValues", 1, test_support::kScratch + 0x7400},
                                         EntryCase{"TheLeftDirection", 2, test_support::kScratch + 0x7400},
                                         EntryCase{"TheRightDirectionIntoAnUnalignedDestination", 3,
                                                   test_support::kScratch + 0x7404}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace input_core_test
