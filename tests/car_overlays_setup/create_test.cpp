// Init and Create against a host model written from the set-up's rules: the
// children's blocks, constructors and Inits in family order with their
// sizes, counts and descriptions, the textures each is given from the shared
// table, the words cleared between the families, the description's words,
// the reset and the model binding.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/overlay_views.h"
#include "setup_fixture.h"
#include "support/overlay_image.h"

namespace car_overlays_setup_test {
namespace {

namespace oi = test_support::overlay_image;
namespace ov = overlay_views;

// The constructors the tests fake (the others are built).
bool FakedConstructor(uint32_t f) { return !BuiltConstructor(co::kFamilyInfo[f].constructor); }

// The calls Create makes, given the blocks the allocator handed out in
// order: per child its block, its constructor (when faked), its Init with
// the description from the description words.
std::vector<Event> ModelOfCreate(const std::vector<uint32_t>& blocks) {
    std::vector<Event> events;
    size_t n = 0;
    for (uint32_t f = 0; f < co::kFamilies; ++f) {
        const co::FamilyInfo& info = co::kFamilyInfo[f];
        for (uint32_t i = 0; i < info.count; ++i) {
            const uint32_t block = n < blocks.size() ? blocks[n] : 0;
            ++n;
            Event alloc{Kind::kAlloc, info.block, 0, 0, co::kChildAllocType, co::kProtection,
                        su::sites::Create(f, su::sites::kCreateAlloc), block};
            events.push_back(alloc);
            if (FakedConstructor(f))
                events.push_back({Kind::kConstruct, block, f, 0, 0, 0, su::sites::Create(f, su::sites::kCreateConstruct)});
            Event init{Kind::kSlot, block, f, co::kSlotInit, 0, info.init_count,
                       su::sites::Create(f, su::sites::kCreateInit)};
            init.description = info.two_words ? std::vector<uint32_t>{1, info.parameters}
                                              : std::vector<uint32_t>{kDescriptionWords[0], kDescriptionWords[1],
                                                                      info.parameters};
            events.push_back(init);
        }
    }
    return events;
}

// Init's r4 (the description on the caller's frame) is the same stack
// address for every child; it is checked apart and left out of the match.
std::vector<Event> WithoutStackAddress(std::vector<Event> events, uint32_t& stack_address) {
    stack_address = 0;
    for (Event& e : events) {
        if (e.kind != Kind::kSlot || e.slot != co::kSlotInit) continue;
        if (stack_address == 0) stack_address = e.r4;
        EXPECT_EQ(e.r4, stack_address);
        e.r4 = 0;
    }
    return events;
}

class SetUp : public SetupTest {
protected:
    void LoadedAndSetUp() {
        Construct();
        LoadTextures();
        CompleteLoad();
        events_.clear();
        Init();
    }
    std::vector<uint32_t> ChildBlocks() const {
        std::vector<uint32_t> blocks;
        for (const Event& e : events_)
            if (e.kind == Kind::kAlloc) blocks.push_back(e.result);
        return blocks;
    }
};

TEST_P(SetUp, CreatesTheChildrenInFamilyOrderWithTheirBlocksCountsAndDescriptions) {
    LoadedAndSetUp();
    std::vector<Event> actual;
    for (const Event& e : events_)
        if (e.kind == Kind::kAlloc || e.kind == Kind::kConstruct || (e.kind == Kind::kSlot && e.slot == co::kSlotInit))
            actual.push_back(e);
    uint32_t stack_address = 0;
    actual = WithoutStackAddress(actual, stack_address);
    EXPECT_EQ(actual, ModelOfCreate(ChildBlocks())) << Describe(actual);
    EXPECT_LT(stack_address, test_support::kStackTop);
    EXPECT_GT(stack_address, test_support::kStackTop - test_support::kStackSize);

    // Each child word holds its block, every block distinct and had.
    const std::vector<uint32_t> blocks = ChildBlocks();
    ASSERT_EQ(blocks.size(), co::kChildren);
    size_t n = 0;
    for (uint32_t f = 0; f < co::kFamilies; ++f)
        for (uint32_t i = 0; i < co::kFamilyInfo[f].count; ++i) {
            EXPECT_NE(blocks[n], 0u);
            EXPECT_EQ(Word(kObject + co::Child(static_cast<co::Family>(f), i)), blocks[n++]);
        }
    // Every child carries its family's class table.
    for (uint32_t f = 0; f < co::kFamilies; ++f)
        for (uint32_t i = 0; i < co::kFamilyInfo[f].count; ++i)
            EXPECT_EQ(Word(Word(kObject + co::Child(static_cast<co::Family>(f), i))), co::kFamilyInfo[f].class_table);
}

// The texture words each family's child ends with: {offset in the child,
// first table entry, slots}.
struct TextureWords {
    uint32_t offset, entry, slots;
};
constexpr TextureWords kTextureWords[co::kFamilies] = {
    {108, 9, 1}, {108, 10, 1}, {104, 0, 9}, {108, 11, 1}, {108, 10, 1}, {108, 12, 25}, {104, 37, 4}, {104, 41, 1},
};

TEST_P(SetUp, GivesEachChildItsEntriesOfTheTablePresentAtSetUp) {
    LoadedAndSetUp();
    const uint32_t table = Word(kObject + co::kTextureTable);
    ASSERT_NE(table, 0u);
    for (uint32_t f = 0; f < co::kFamilies; ++f) {
        const TextureWords& t = kTextureWords[f];
        for (uint32_t i = 0; i < co::kFamilyInfo[f].count; ++i) {
            const uint32_t child = Word(kObject + co::Child(static_cast<co::Family>(f), i));
            for (uint32_t k = 0; k < t.slots; ++k)
                EXPECT_EQ(Word(child + t.offset + 4 * k), table + 4 * (t.entry + k))
                    << "family " << f << " child " << i << " slot " << k;
        }
    }
}

TEST_P(SetUp, BeforeTheTexturesAreLoadedGivesTheEntriesOfAnEmptyTable) {
    Construct();
    Init();
    for (uint32_t f = 0; f < co::kFamilies; ++f) {
        const TextureWords& t = kTextureWords[f];
        const uint32_t child = Word(kObject + co::Child(static_cast<co::Family>(f), 0));
        for (uint32_t k = 0; k < t.slots; ++k) EXPECT_EQ(Word(child + t.offset + 4 * k), 4 * (t.entry + k)) << f;
    }
}

TEST_P(SetUp, TakesTheDescriptionsWordsClearsTheStepWordsAndMarksTheTaskWords) {
    Construct();
    Init();
    EXPECT_EQ(Word(kObject + co::kParameters), co::kParameterBlock);
    EXPECT_EQ(Word(kObject + co::kViewportEntry), kDescriptionWords[0]);
    EXPECT_EQ(Word(kObject + co::kLayer), kDescriptionWords[1]);
    EXPECT_EQ(Word(kObject + 124), oi::PatternWord(kObject + 124)) << "+124 is not a description word";
    EXPECT_EQ(Word(kObject + co::kOwnView), kDescriptionWords[3]);
    EXPECT_EQ(Word(kObject + co::kWord132), kDescriptionWords[4]);
    EXPECT_EQ(Word(kObject + co::kRaceKind), kDescriptionWords[5]);
    EXPECT_EQ(Word(kObject + co::kWord140), kDescriptionWords[6]);
    for (uint32_t k = 0; k < co::kCleared180Words; ++k) EXPECT_EQ(Word(kObject + co::kCleared180 + 4 * k), 0u);
    for (uint32_t k = 0; k < co::kCleared216Words; ++k) EXPECT_EQ(Word(kObject + co::kCleared216 + 4 * k), 0u);
    EXPECT_EQ(Word(kObject + co::kCleared180 + 4 * co::kCleared180Words),
              Word(kObject + co::Child(co::Family::kLightSprite, 0)))
        << "the light sprites follow the cleared words";
    EXPECT_EQ(Word(kObject + co::kBoundVehicle), oi::Vehicle(kOwnViewNumber));
    EXPECT_EQ(Word(kObject + co::kBoundRacer), 0xFFFFFFFFu);
    EXPECT_EQ(Word(kObject + co::kTaskWord820), 0u);
    EXPECT_EQ(Word(kObject + co::kTaskWord824), 0u);
    EXPECT_EQ(Word(kObject + co::kResetMark), 0u);
    EXPECT_EQ(Word(kObject + co::kStepState), oi::PatternWord(kObject + co::kStepState))
        << "the step state is Reset's (a fake here)";

    // The binding is the one BindViewport makes of words 0 and 1.
    constexpr uint32_t kBinding = kDescription + 0x100;
    PPCContext ctx = test_support::MakeContext();
    ctx.r4 = kBinding;
    ctx.r5 = kDescriptionWords[0];
    ctx.r6 = kDescriptionWords[1];
    sub_821264C0(ctx, image_.base());
    for (uint32_t k = 0; k < 16; k += 4) EXPECT_EQ(Word(kObject + co::kBinding + k), Word(kBinding + k)) << k;
    EXPECT_NE(Word(kObject + co::kBinding), oi::PatternWord(kObject + co::kBinding));
}

// The reset follows the children; the model is bound only when the own
// view holds none.
TEST_P(SetUp, ResetsOnceAfterTheLastChildAndBindsTheModelOnlyWhenTheViewHasNone) {
    for (const bool has_model : {true, false}) {
        SCOPED_TRACE(has_model ? "the view has a model" : "the view has none");
        Construct();
        image_.Write<uint32_t>(oi::View(kOwnViewNumber) + ov::view::kModel,
                               has_model ? oi::CarModel(kOwnViewNumber) : 0u);
        events_.clear();
        Init();
        std::vector<Event> tail;
        for (const Event& e : events_)
            if (e.kind == Kind::kReset || e.kind == Kind::kBindModel) tail.push_back(e);
        std::vector<Event> expected = {{Kind::kReset, kObject, 0, 0, 0, 0, su::sites::kInitReset}};
        if (!has_model) expected.push_back({Kind::kBindModel, kObject, 0, 0, 0, 0, su::sites::kInitBindModel});
        EXPECT_EQ(tail, expected) << Describe(tail);
        EXPECT_EQ(events_.back().kind, has_model ? Kind::kReset : Kind::kBindModel);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, SetUp, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace car_overlays_setup_test
