// Adding the mappers to the client list and binding them to the input
// manager: what each step leaves, the same guest words from the native and the
// translated forms, and the translated Bind for every client the checks turn
// away.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "action_mappers/mapper_bind.h"
#include "action_mappers/mapper_construct.h"
#include "action_mappers_setup/mapper_fixture.h"
#include "base/log.h"
#include "input/input_manager.h"
#include "input/pads.h"
#include "support/temp_folder.h"

namespace action_mappers_setup_test {
namespace {
namespace QEL_TEST_UNIT {

// Lays out a client list and up to four mappers in scratch guest memory, then adds, binds and
// unbinds them and reads back the words each step leaves. BuildList does the shared setup through
// the translated constructor and add. The BindAll cases run the same expectations with the native
// and translated forms and with either heap, while other tests run both forms from equal images
// and compare the words. The last ones cover the checks before a native bind, a refusal after
// them, and unbinding.
constexpr uint32_t kList = test_support::kScratch + 0x800;
constexpr uint32_t kMappers = test_support::kScratch + 0x100000;  // four mappers, 0x1000 apart
constexpr uint32_t MapperAt(uint32_t k) { return kMappers + 0x1000 * k; }

// The list constructed and the mappers for the given pads constructed and added.
void BuildList(MapperImage& m, std::initializer_list<uint32_t> pads) {
    // A new context for each call, since the one before may have changed its registers.
    PPCContext ctx = MakeContext();
    ctx.r3 = kList;
    ctx.r4 = kOwner;
    sub_8210AEB0(ctx, m.image.base());
    uint32_t k = 0;
    for (uint32_t pad : pads) {
        // The place in the list picks the address, not the pad: pads {2, 5} put pad 2 at
        // MapperAt(0) and pad 5 at MapperAt(1).
        am::MapperConstruct(m.image.base(), MapperAt(k), pad);
        ctx = MakeContext();
        ctx.r3 = kList;
        ctx.r4 = MapperAt(k);
        sub_8210AF00(ctx, m.image.base());
        ++k;
    }
}

// A slot's list record is three words, with the address of its head node at +4 and the number of
// nodes at +8.
uint32_t ListenerCount(const MapperImage& m, uint32_t slot) {
    return m.Word(kManager + input::kManagerListeners + input::kListenerListSize * slot + 8);
}

TEST(ClientListAdd, AppendsInOrderAndCountsTheKind) {
    MapperImage m;
    BuildList(m, {0, 1, 2});
    EXPECT_EQ(m.Word(am::kEngineClientList), kList);
    EXPECT_EQ(m.Word(kList), am::kInputClientListTable);
    EXPECT_EQ(m.Word(kList + am::kListOwner), kOwner);
    EXPECT_EQ(m.Word(kList + am::kListFirstClient), MapperAt(0));
    EXPECT_EQ(m.Word(kList + am::kListLastClient), MapperAt(2));
    EXPECT_EQ(m.Word(MapperAt(0) + am::kClientNext), MapperAt(1));
    EXPECT_EQ(m.Word(MapperAt(1) + am::kClientNext), MapperAt(2));
    // The mappers are counted in the word 8 bytes past kListAdded; three adds leave 3.
    EXPECT_EQ(m.Word(kList + am::kListAdded + 8), 3u);
}

TEST(ClientListAdd, NativeAddLeavesTheSameWords) {
    MapperImage m;
    BuildList(m, {0});
    am::MapperConstruct(m.image.base(), MapperAt(1), 1);
    // Cloned after the second mapper is constructed and before either form adds it, so both start
    // from the same words.
    GuestImage native = m.image.Clone();
    PPCContext ctx = MakeContext();
    ctx.r3 = kList;
    ctx.r4 = MapperAt(1);
    sub_8210AF00(ctx, m.image.base());
    am::InputClientListAdd(native.base(), MapperAt(1));
    // Compares the 13 words at offsets 0 to 48 of the list.
    for (uint32_t offset = 0; offset < 52; offset += 4)
        EXPECT_EQ(m.image.Read<uint32_t>(kList + offset), native.Read<uint32_t>(kList + offset)) << "+" << offset;
    // The add also writes outside the list, into the next link of the mapper that was last before.
    EXPECT_EQ(m.Word(MapperAt(0) + am::kClientNext), native.Read<uint32_t>(MapperAt(0) + am::kClientNext));
}

TEST(ClientListAdd, AddsNothingWithoutARegisteredList) {
    MapperImage m;
    BuildList(m, {0});
    // The list itself stays intact and is still passed in r3. Only the global word that registers
    // it is cleared, which shows that the add goes by that word.
    m.image.Write<uint32_t>(am::kEngineClientList, 0);
    am::MapperConstruct(m.image.base(), MapperAt(1), 1);
    PPCContext ctx = MakeContext();
    ctx.r3 = kList;
    ctx.r4 = MapperAt(1);
    sub_8210AF00(ctx, m.image.base());
    am::InputClientListAdd(m.image.base(), MapperAt(1));
    EXPECT_EQ(m.Word(kList + am::kListLastClient), MapperAt(0));
    // Still 1 after a translated and a native attempt on the same image.
    EXPECT_EQ(m.Word(kList + am::kListAdded + 8), 1u);
}

// One combination of the two switches: whether the mappers run natively, and whether the native
// heap is on.
struct BindCase {
    const char* name;
    bool mappers;
    bool heap;
};
// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const BindCase& c, std::ostream* out) { *out << c.name; }

class BindAll : public testing::TestWithParam<BindCase> {
protected:
    // The manager is the same for all cases; the list is left to the test bodies, which differ in
    // their pads.
    void SetUp() override { m_.BuildManager(); }
    void Run() {
        PPCContext ctx = MakeContext();
        ctx.r3 = kList;
        sub_8210AF08(ctx, m_.image.base());
        EXPECT_EQ(ctx.r3, 1u);
        // The stack pointer must come back to where a new context starts.
        EXPECT_EQ(ctx.r1, MakeContext().r1);
    }
    // Declared before the image, so the switches are set before it is built and restored after it
    // is gone.
    Switches switches_{GetParam().mappers, GetParam().heap};
    MapperImage m_;
};

TEST_P(BindAll, BindsEveryMapperToItsPadsSlot) {
    BuildList(m_, {0, 1, 2, 3});
    for (uint32_t slot = 0; slot < 4; ++slot)
        m_.image.Write<uint32_t>(input::ManagerProcessor(kManager, slot) + 272, 0x100u << slot);  // held word
    Run();
    EXPECT_EQ(m_.Word(kList + am::kListAdded + 8), 4u);
    EXPECT_EQ(m_.Word(kList + am::kListBound + 8), 4u);
    EXPECT_EQ(m_.fakes.CallsTo(kOwnerGetManager).size(), 4u) << "the owner is asked for every client";
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t mapper = MapperAt(k);
        EXPECT_EQ(m_.Byte(mapper + am::kBound), 1u);
        EXPECT_EQ(m_.Word(mapper + am::kManager), kManager);
        EXPECT_EQ(m_.Word(mapper + am::kPadValues), input::ManagerLogicalPad(kManager, k) + input::kLogicalPadValues);
        EXPECT_EQ(ListenerCount(m_, k), 1u);
        const uint32_t head = m_.Word(kManager + input::kManagerListeners + input::kListenerListSize * k + 4);
        // The head's word at +4 leads to the last node, and a node holds its listener at +8.
        EXPECT_EQ(m_.Word(m_.Word(head + 4) + 8), mapper + am::kProcessor) << "the mapper's processor listens";
        EXPECT_EQ(m_.Word(mapper + am::kProcessor + 272), 0x100u << k) << "the slot's state was copied";
    }
    // Slot 4 belongs to none of the four pads and stays empty.
    EXPECT_EQ(ListenerCount(m_, 4), 0u);
}

TEST_P(BindAll, APadAboveThreeOnlyMarksTheMapperBound) {
    BuildList(m_, {4});
    // A value planted to show that binding pad 4 does not write the pad values word.
    m_.image.Write<uint32_t>(MapperAt(0) + am::kPadValues, 0x0BADF00D);
    Run();
    EXPECT_EQ(m_.Byte(MapperAt(0) + am::kBound), 1u);
    EXPECT_EQ(m_.Word(MapperAt(0) + am::kManager), kManager);
    EXPECT_EQ(m_.Word(MapperAt(0) + am::kPadValues), 0x0BADF00Du);
    for (uint32_t slot = 0; slot < 5; ++slot) EXPECT_EQ(ListenerCount(m_, slot), 0u);
    // The client still counts as bound, although no slot has gained a listener.
    EXPECT_EQ(m_.Word(kList + am::kListBound + 8), 1u);
}

TEST_P(BindAll, AListWithoutMappersCallsNothing) {
    BuildList(m_, {});
    Run();
    // The owner is asked once per client, so an empty list must not reach it.
    EXPECT_TRUE(m_.fakes.CallsTo(kOwnerGetManager).empty());
    EXPECT_EQ(m_.Word(kList + am::kListBound + 8), 0u);
}

TEST_P(BindAll, ASlotWithAListenerAlreadyGetsTheMapperOnTop) {
    // The native checks turn this client away; the translated Bind stacks it.
    BuildList(m_, {1});
    constexpr uint32_t kEarlier = test_support::kScratch + 0x80000;
    PPCContext ctx = MakeContext();
    // The add takes the slot number by address, so the 1 is put in guest memory and r4 points to
    // it.
    m_.image.Write<uint32_t>(test_support::kScratch + 0x600, 1);
    ctx.r3 = kManager;
    ctx.r4 = test_support::kScratch + 0x600;
    ctx.r5 = kEarlier;
    sub_82099430(ctx, m_.image.base());
    Run();
    // One node from the earlier listener and one from the mapper, in all three cases.
    EXPECT_EQ(ListenerCount(m_, 1), 2u);
    EXPECT_EQ(m_.Byte(MapperAt(0) + am::kBound), 1u);
}

INSTANTIATE_TEST_SUITE_P(Switches, BindAll,
                         testing::Values(BindCase{"Native", true, true}, BindCase{"NativeTitlesHeap", true, false},
                                         BindCase{"Translated", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs BindAll; after the translated run the listener nodes go back to the
// native heap so that the native run is handed the same blocks.
void BindAllReleasingNodes(PPCContext& ctx, uint8_t* base) {
    sub_8210AF08(ctx, base);
    for (uint32_t slot = 0; slot < 4; ++slot) {
        // The head node is allocated apart from the list record, which holds its address at +4.
        const uint32_t head = guest::load_be<uint32_t>(base, kManager + input::kManagerListeners + 12 * slot + 4);
        const uint32_t node = guest::load_be<uint32_t>(base, head + 4);
        // A head that links to itself is an empty list and has to stay. Otherwise there is one
        // node to release, because the test binds one mapper to each slot.
        if (node != head) memory::crt::OperatorDelete(node);
    }
}

TEST(BindAllForms, NativeAndTranslatedLeaveTheSameWords) {
    Switches switches(true, true);
    MapperImage m;
    m.BuildManager();
    BuildList(m, {0, 1, 2, 3});
    PPCContext ctx = MakeContext();
    ctx.r3 = kList;
    // Both forms start from this image with the mapper flag choosing between them, so any word
    // that binding leaves different fails the test.
    EXPECT_SAME_FORMS(m.image, ctx, &BindAllReleasingNodes, FLAGS_native_action_mappers_storage_(), StackFrames(ctx));
}

// Spoils one condition at a time and puts the word back before the next, so that each refusal has
// a single cause. The process heap handle comes last and is not restored.
TEST(BindKnown, TurnsAwayWhatTheNativeBindCannotReproduce) {
    Switches switches(true, true);
    MapperImage m;
    m.BuildManager();
    BuildList(m, {2, 5});
    uint8_t* base = m.image.base();
    EXPECT_FALSE(am::MapperBindKnown(base, 0, kManager)) << "no mapper";
    EXPECT_TRUE(am::MapperBindKnown(base, MapperAt(0), kManager));
    EXPECT_TRUE(am::MapperBindKnown(base, MapperAt(1), 0)) << "pad 5 needs no manager";
    EXPECT_FALSE(am::MapperBindKnown(base, MapperAt(0), 0)) << "no manager";
    // Replaces the fourth word of the table, the slot that normally holds the AddListener at
    // 0x82099430.
    m.image.Write<uint32_t>(0x82000F48 + 12, 0x82FF0500);
    EXPECT_FALSE(am::MapperBindKnown(base, MapperAt(0), kManager)) << "another AddListener";
    m.image.Write<uint32_t>(0x82000F48 + 12, 0x82099430);
    m.image.Write<uint32_t>(0x8206CBEC + 4, 0x82FF0500);
    EXPECT_FALSE(am::MapperBindKnown(base, MapperAt(0), kManager)) << "another Values";
    m.image.Write<uint32_t>(0x8206CBEC + 4, 0x82591B30);
    m.image.Write<uint32_t>(hooks::kProcessHeapHandle, 0);
    EXPECT_FALSE(am::MapperBindKnown(base, MapperAt(0), kManager)) << "no process heap";
}

TEST(BindDeathTest, AManagerThatRefusesAfterTheChecksEndsTheProcessWithAnErrorLine) {
    const std::string path = testing::TempDir() + "/qel-mapper-bind-refusal.log";
    // Removes the log of an earlier run, so the text read below can only come from this one.
    std::remove(path.c_str());
    Switches switches(true, true);
    MapperImage m;
    m.BuildManager();
    BuildList(m, {0});
    // A listener already in slot 0: the manager's native add declines, which
    // the checks would have caught.
    m.image.Write<uint32_t>(kManager + am::kManagerListenerCounts, 1);
    PPCContext ctx = MakeContext();
    // The statement runs in a child process, so the log is opened there and read by the parent
    // afterwards. The empty pattern accepts any output on stderr; the log text is what is tested.
    EXPECT_DEATH(
        {
            base::StartLogFile(path, "info");
            am::MapperBind(ctx, m.image.base(), MapperAt(0), kManager);
        },
        "");
    const std::string text = test_support::ReadAll(path);
    EXPECT_NE(text.find("[error] [qel]"), std::string::npos) << text;
    EXPECT_NE(text.find("ActionMapper::Bind: AddListener refused after its checks"), std::string::npos) << text;
}

// The list's remove-by-value: unlinks every node holding the word at r4.
void RemoveByValue(PPCContext& ctx, uint8_t* base) {
    const uint32_t list = static_cast<uint32_t>(ctx.r3);
    const uint32_t value = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4));
    const uint32_t head = guest::load_be<uint32_t>(base, list + 4);
    // The list is circular and its head holds no value, so the walk ends on coming back to the
    // head.
    for (uint32_t node = guest::load_be<uint32_t>(base, head); node != head;) {
        // Taken before the node is unlinked. The node's memory is not freed here.
        const uint32_t next = guest::load_be<uint32_t>(base, node);
        if (guest::load_be<uint32_t>(base, node + 8) == value) {
            const uint32_t prev = guest::load_be<uint32_t>(base, node + 4);
            // A node keeps its next link at +0 and its previous link at +4, so these two stores
            // join its neighbours.
            guest::store_be<uint32_t>(base, prev, next);
            guest::store_be<uint32_t>(base, next + 4, prev);
            guest::store_be<uint32_t>(base, list + 8, guest::load_be<uint32_t>(base, list + 8) - 1);
        }
        node = next;
    }
}

TEST(Unbind, RemovesTheListenerAndKeepsTheBoundCount) {
    Switches switches(true, true);
    MapperImage m;
    // Bound to the guest address that unbinding calls to take a listener out of a slot's list.
    m.fakes.Bind(0x82118790, &RemoveByValue);
    m.BuildManager();
    // Pad 0 gains a listener when bound; pad 7 has no slot and is only marked.
    BuildList(m, {0, 7});
    PPCContext ctx = MakeContext();
    ctx.r3 = kList;
    sub_8210AF08(ctx, m.image.base());
    ctx = MakeContext();
    ctx.r3 = kList;
    sub_8210AFA0(ctx, m.image.base());
    EXPECT_EQ(ctx.r3, 1u);
    EXPECT_EQ(m.Byte(MapperAt(0) + am::kBound), 0u);
    EXPECT_EQ(m.Byte(MapperAt(1) + am::kBound), 0u) << "pad 7: only the flag";
    EXPECT_EQ(ListenerCount(m, 0), 0u);
    // Still 2 with both mappers unbound: the word counts binds made, not mappers bound now.
    EXPECT_EQ(m.Word(kList + am::kListBound + 8), 2u);

    // An unbound mapper: nothing changes.
    GuestImage before = m.image.Clone();
    ctx = MakeContext();
    ctx.r3 = MapperAt(0);
    // This function takes a single mapper in r3, where sub_8210AFA0 above took the list.
    sub_8210B388(ctx, m.image.base());
    for (uint32_t offset = 0; offset < am::kMapperSize; offset += 4)
        ASSERT_EQ(m.Word(MapperAt(0) + offset), before.Read<uint32_t>(MapperAt(0) + offset));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace action_mappers_setup_test
