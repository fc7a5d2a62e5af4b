// The collision and race members, translated against native on copies of one
// scene (every guest byte written, r3, f1 and the flush bits, each case
// entered with the flush bits set and clear), and what the members leave in
// the records, under both forms.
#include <bit>
#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "debug/flags.h"
#include "qel_pch.h"
#include "record_scene.h"
#include "records/race_data.h"
#include "support/differential.h"
#include "support/edge_values.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "vehicle_accessors/collision_members.h"
#include "vehicle_accessors/flags.h"
#include "vehicle_accessors/member_table.h"
#include "vehicle_accessors/race_members.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace record_scene;
using test_support::GuestImage;

// The two MXCSR bits that flush denormals: 0x8000 for results and 0x0040 for operands.
constexpr uint32_t kFlushBits = 0x8040u;
constexpr uint64_t kF1Before = 0x7FF4000000000BADull;  // a signalling NaN no member produces
// The guest address that TitleMemcpy is bound to. A test whose copy can reach the title's function
// binds it first.
constexpr uint32_t kMemcpy = 0x825A7410u;

// Leaves the whole guest stack out of the comparison. A translated function may keep its frame
// there, which a native has no reason to reproduce.
const test_support::ScratchMask kStackMask{{{test_support::kStackTop - test_support::kStackSize,
                                             test_support::kStackSize}}};

// The title's memcpy behind its override, for the copies the override hands
// to it (ranges that share memory): a forward byte copy.
void TitleMemcpy(PPCContext& ctx, uint8_t* base) {
    // Guest addresses are 32 bits wide, so the upper halves of the registers are dropped before
    // they index the image.
    const auto destination = static_cast<uint32_t>(ctx.r3);
    const auto source = static_cast<uint32_t>(ctx.r4);
    // The direction shows when the ranges overlap: with the destination 0x20 above the source,
    // bytes from 0x20 on are read after they were overwritten, so the first 0x20 bytes repeat.
    for (uint32_t i = 0; i < static_cast<uint32_t>(ctx.r5); ++i) base[destination + i] = base[source + i];
}

class RecordMembers : public ::testing::Test {
protected:
    // Runs once the scene and the fakes exist. Tests may still change the scene afterwards,
    // because each run clones it as it stands at that moment.
    RecordMembers() { Build(scene_); }

    static kivo::cvar::BoolValue& Switch() { return FLAGS_native_vehicle_accessors_storage_(); }

    // Reports a missing row with EXPECT because ASSERT cannot be used in a function that returns a
    // value. The row's override takes the same path whichever way the switch stands, so it serves
    // for both forms.
    static PPCFunc* Override(uint32_t address) {
        const vehicle_accessors::MemberRow* row = vehicle_accessors::FindMember(address);
        EXPECT_NE(row, nullptr) << std::hex << address;
        return row ? row->override_fn : nullptr;
    }

    // One form of a member on a copy of the scene.
    struct Run {
        // What the member wrote is read from this clone; the scene still holds the words from
        // before the call, and tests use it for the expected values.
        GuestImage image;
        PPCContext ctx;
    };
    // The switch holds its setting only until this returns. A test that calls a second member on
    // the returned image has to set the switch again itself.
    template <class Set>
    Run RunForm(uint32_t address, bool native, Set set) const {
        Run run{scene_.Clone(), test_support::MakeContext()};
        // Set before the case's own registers, so a case that passes a float can replace it.
        run.ctx.f1 = std::bit_cast<double>(kF1Before);
        set(run.ctx);
        test_support::ScopedSwitch on(Switch(), native);
        Override(address)(run.ctx, run.image.base());
        return run;
    }

    // Declared ahead of the fakes, which are constructed from it.
    GuestImage scene_;
    test_support::FakeCallees fakes_{scene_};
};

// Arguments a case doesn't name get recognisable garbage, so a member that reads a register it
// should ignore gives itself away. Assigning 32-bit values clears the upper halves.
void Args(PPCContext& ctx, uint32_t r3, uint32_t r4 = 0xDDDD0004u, uint32_t r5 = 0xDDDD0005u) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
}

// ---- Every member with an override, both forms over one table of cases ----

struct Case {
    // Becomes the test's name in gtest, so it must be unique in the table and made of letters,
    // digits and underscores.
    const char* name;
    uint32_t address;
    // A plain function pointer: the lambdas in the table capture nothing and use constants of the
    // scene.
    void (*set)(PPCContext&);
    // An optional change to the scene, made before either form runs so that both start from the
    // same bytes. Null means the scene is used as built.
    void (*tweak)(const GuestImage&) = nullptr;
};

// gtest finds this by argument-dependent lookup. Without it a failing case would be printed as raw
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Some rows depend on address arithmetic. SetTypeOfStageMinusTwo passes kStages + 400, so record
// -2 of 80 bytes lies at +240, inside the real list. CopyAcrossAViewsEnd writes 80 bytes from
// 0x7FFFFFE0, ending past 0x80000000. CopySharingMemory uses two views of one memory, 0x20 apart.
// The AtCount and AtCapacity rows set the count word to its limit, and the row past capacity uses
// 0xFFFFFFF0, where a signed and an unsigned comparison would differ.
const Case kCases[] = {
    {"LinkIntoAList", 0x820B7BF0, [](PPCContext& c) { Args(c, kLoose, kHead); }},
    {"LinkIntoAnEmptyList", 0x820B7BF0, [](PPCContext& c) { Args(c, kLoose, kEmptyHead); }},
    {"LinkWithTheHeadInsideTheObject", 0x820B7BF0, [](PPCContext& c) { Args(c, kLoose, kLoose + 228); }},
    {"UnlinkTheFirst", 0x820B7C18, [](PPCContext& c) { Args(c, Object(0), kHead); }},
    {"UnlinkAMiddleOne", 0x820B7C18, [](PPCContext& c) { Args(c, Object(2), kHead); }},
    {"UnlinkTheLast", 0x820B7C18, [](PPCContext& c) { Args(c, Object(3), kHead); }},
    {"FirstContactMatchingTheSecond", 0x820B7C90, [](PPCContext& c) { Args(c, Object(0), 0x00000100u); }},
    {"FirstContactMatchingNone", 0x820B7C90, [](PPCContext& c) { Args(c, Object(0), 0x00400000u); }},
    {"FirstContactMaskZero", 0x820B7C90, [](PPCContext& c) { Args(c, Object(0), 0); }},
    {"FirstContactOfAnObjectWithNone", 0x820B7C90, [](PPCContext& c) { Args(c, Object(2), 0xFFFFFFFFu); }},
    {"ClearBits252", 0x820B7D18, [](PPCContext& c) { Args(c, Object(1), 0xF0F0F0F0u); }},
    {"SetBits256", 0x820B7D28, [](PPCContext& c) { Args(c, Object(1), 0x80000001u); }},
    {"ClearBits256", 0x820B7D38, [](PPCContext& c) { Args(c, Object(1), 0xFFFF0000u); }},
    {"SetBits260", 0x820B7D48, [](PPCContext& c) { Args(c, Object(1), 0x0000FFFFu); }},
    {"ClearBits260", 0x820B7D58, [](PPCContext& c) { Args(c, Object(1), 0xFFFFFFFFu); }},
    {"SetSize", 0x820B7D68, [](PPCContext& c) { Args(c, Object(2), kVector); }},
    {"SetSizeFromItsOwnSizeOneWordOn", 0x820B7D68, [](PPCContext& c) { Args(c, Object(2), Object(2) + 212); }},
    {"SetGlobal78", 0x820B8768, [](PPCContext& c) { Args(c, 0x78787878u); }},
    {"SetGlobal7C", 0x820B8778, [](PPCContext& c) { Args(c, 0x7C7C7C7Cu); }},
    {"SetCallback", 0x820B8788, [](PPCContext& c) { Args(c, 0x820C0FFEu); }},
    {"NewContactBelowCapacity", 0x820B8A48, [](PPCContext& c) { Args(c, 0); }},
    {"NewContactAtCapacity", 0x820B8A48, [](PPCContext& c) { Args(c, 0); },
     [](const GuestImage& g) { g.Write<uint32_t>(kWorld + 52, kContactCapacity); }},
    {"NewContactPastCapacity", 0x820B8A48, [](PPCContext& c) { Args(c, 0); },
     [](const GuestImage& g) { g.Write<uint32_t>(kWorld + 52, 0xFFFFFFF0u); }},
    {"NewContactAboveTheSignBit", 0x820B8A48, [](PPCContext& c) { Args(c, 0); },
     [](const GuestImage& g) { g.Write<uint32_t>(kWorld + 44, 0x80000010u); }},
    {"WorldWord60", 0x820B8C90, [](PPCContext& c) { Args(c, 0); }},
    {"WorldWord64", 0x820B8CA0, [](PPCContext& c) { Args(c, 0); }},
    {"WorldWord68", 0x820B8CB0, [](PPCContext& c) { Args(c, 0); }},
    {"ObjectOfASideZeroContact", 0x820B8CC0, [](PPCContext& c) { Args(c, Contact(0)); }},
    {"ObjectOfASideOneContact", 0x820B8CC0, [](PPCContext& c) { Args(c, Contact(1)); }},
    {"OtherObjectOfASideZeroContact", 0x820B8CE0, [](PPCContext& c) { Args(c, Contact(3)); }},
    {"OtherObjectOfASideOneContact", 0x820B8CE0, [](PPCContext& c) { Args(c, Contact(2)); }},
    {"Position", 0x820B8D00, [](PPCContext& c) { Args(c, Contact(4)); }},
    {"StrengthOne", 0x820B8D08, [](PPCContext& c) { Args(c, Contact(0)); }},
    {"StrengthDenormal", 0x820B8D08, [](PPCContext& c) { Args(c, Contact(1)); }},
    {"StrengthQuietNaN", 0x820B8D08, [](PPCContext& c) { Args(c, Contact(2)); }},
    {"StrengthMinusZero", 0x820B8D08, [](PPCContext& c) { Args(c, Contact(3)); }},
    {"StrengthSignallingNaN", 0x820B8D08, [](PPCContext& c) { Args(c, Contact(4)); }},
    {"NextMatching", 0x820B8D10, [](PPCContext& c) { Args(c, Contact(0), 0x80000000u); }},
    {"NextMatchingNone", 0x820B8D10, [](PPCContext& c) { Args(c, Contact(0), 0x00000001u); }},
    {"NextAtTheEnd", 0x820B8D10, [](PPCContext& c) { Args(c, Contact(4), 0xFFFFFFFFu); }},
    {"Float28", 0x820B9668, [](PPCContext& c) { Args(c, kObject344); }},
    {"Float28Denormal", 0x820B9668, [](PPCContext& c) { Args(c, kObject344); },
     [](const GuestImage& g) { g.Write<uint32_t>(kObject344 + 28, 0x807FFFFFu); }},
    {"Half112", 0x820B99B0, [](PPCContext& c) { Args(c, kObject344); }},
    {"SetHalf112AboveSixteenBits", 0x820B99B8, [](PPCContext& c) { Args(c, kObject344, 0x1234ABCDu); }},
    {"Half114", 0x820B99C0, [](PPCContext& c) { Args(c, kObject344); }},

    {"SetWord59618", 0x820FF918, [](PPCContext& c) { Args(c, 0x00059618u); }},
    {"SetWord59618Zero", 0x820FF918, [](PPCContext& c) { Args(c, 0); }},
    {"SetWord5961C", 0x820FF938, [](PPCContext& c) { Args(c, 0x0005961Cu); }},
    {"SetWord5961CZero", 0x820FF938, [](PPCContext& c) { Args(c, 0); }},
    {"SetWord32", 0x820FF968, [](PPCContext& c) { Args(c, 0); }},
    {"IndexOfFound", 0x820FF9F8, [](PPCContext& c) { Args(c, kCarEntries, IdOfEntry(57)); }},
    {"IndexOfTheLastEntry", 0x820FF9F8, [](PPCContext& c) { Args(c, kCarEntries, IdOfEntry(92)); }},
    {"IndexOfMissing", 0x820FF9F8, [](PPCContext& c) { Args(c, kCarEntries, kMissingId); }},
    {"HasNext", 0x820FFA30, [](PPCContext& c) { Args(c, kStages); }},
    {"HasNextOnTheLast", 0x820FFA30, [](PPCContext& c) { Args(c, kStages); },
     [](const GuestImage& g) { g.Write<uint32_t>(kStages + 804, kStageCount - 1); }},
    {"HasNextWithNoStages", 0x820FFA30, [](PPCContext& c) { Args(c, kStages); },
     [](const GuestImage& g) { g.Write<uint32_t>(kStages + 800, 0); g.Write<uint32_t>(kStages + 804, 0xFFFFFFFEu); }},
    {"SetTypeNoStage", 0x820FFA50, [](PPCContext& c) { Args(c, kStages, 4, 0xFFFFFFFFu); }},
    {"SetTypeAdding", 0x820FFA50, [](PPCContext& c) { Args(c, kStages, 9, 0xFFFFFFFFu); }},
    {"SetTypeAddingAtCountTen", 0x820FFA50, [](PPCContext& c) { Args(c, kStages, 9, 0xFFFFFFFFu); },
     [](const GuestImage& g) { g.Write<uint32_t>(kStages + 800, 10); }},
    {"SetTypeOfStageTwo", 0x820FFA50, [](PPCContext& c) { Args(c, kStages, 0x12345678u, 2); }},
    {"SetTypeOfStageMinusTwo", 0x820FFA50, [](PPCContext& c) { Args(c, kStages + 400, 5, 0xFFFFFFFEu); }},
    {"SetWord808", 0x820FFAB0, [](PPCContext& c) { Args(c, kStages, 0x08080808u); }},
    {"TypeOfTheCurrent", 0x820FFBE8, [](PPCContext& c) { Args(c, kStages, 0xFFFFFFFFu); }},
    {"TypeOfStageSeven", 0x820FFBE8, [](PPCContext& c) { Args(c, kStages, 7); }},
    {"Word4", 0x820FFC08, [](PPCContext& c) { Args(c, kStages, 0xFFFFFFFFu); }},
    {"IsType2Or3", 0x820FFC30, [](PPCContext& c) { Args(c, kStages, 0xFFFFFFFFu); }},
    {"Word808", 0x820FFC68, [](PPCContext& c) { Args(c, kStages); }},
    {"Word76", 0x820FFC70, [](PPCContext& c) { Args(c, kStages, 9); }},
    {"RacerOfSlotThree", 0x820FFC98, [](PPCContext& c) { Args(c, kStages, 3, 0xFFFFFFFFu); }},
    {"Word48OfSlotTwo", 0x820FFCC8, [](PPCContext& c) { Args(c, kStages, 2, 8); }},
    {"HasRacerFound", 0x820FFCF8, [](PPCContext& c) { Args(c, kStages, 0x53, 5); }},
    {"HasRacerBehindAnEmptySlot", 0x820FFCF8, [](PPCContext& c) { Args(c, kStages, 0x33, 0xFFFFFFFFu); }},
    {"HasRacerMinusOne", 0x820FFCF8, [](PPCContext& c) { Args(c, kStages, 0xFFFFFFFFu, 0xFFFFFFFFu); }},
    {"Copy24", 0x820FFD48, [](PPCContext& c) { Args(c, kOut, kStages, 0xFFFFFFFFu); }},
    {"Copy", 0x820FFD88, [](PPCContext& c) { Args(c, kOut, kStages, 0xFFFFFFFFu); }},
    {"CopyIntoThePhysicalViews", 0x820FFD88, [](PPCContext& c) { Args(c, 0xA0001000u, kStages, 4); }},
    {"CopySharingMemory", 0x820FFD88, [](PPCContext& c) { Args(c, 0x90010020u, 0x80010000u, 0); }},
    {"CopyAcrossAViewsEnd", 0x820FFD88, [](PPCContext& c) { Args(c, 0x7FFFFFE0u, kStages, 1); }},
    {"EntriesAdd", 0x820FFDD8, [](PPCContext& c) { Args(c, kEntries, 0xAAAA0001u, 0xBBBB0002u); }},
    {"EntriesAddAtCountFour", 0x820FFDD8, [](PPCContext& c) { Args(c, kEntries, 0xAAAA0001u, 0xBBBB0002u); },
     [](const GuestImage& g) { g.Write<uint32_t>(kEntries, 4); }},
    {"RacerRecordsAdd", 0x820FFE08, [](PPCContext& c) { Args(c, kRecords, kSource); }},
    {"RacerRecordsAddAtCount77", 0x820FFE08, [](PPCContext& c) { Args(c, kRecords, kSource); },
     [](const GuestImage& g) { g.Write<uint32_t>(kRecords + 303072, 77); }},
    {"RacerRecordsAddFromTheRecordItself", 0x820FFE08, [](PPCContext& c) { Args(c, kRecords, kRecords + 3936 * 4 + 8); }},
    {"RacerRecordsAtTheLast", 0x820FFE58, [](PPCContext& c) { Args(c, kRecords, 0xFFFFFFFFu); }},
    {"RacerRecordsAtTheLastOfNone", 0x820FFE58, [](PPCContext& c) { Args(c, kRecords, 0xFFFFFFFFu); },
     [](const GuestImage& g) { g.Write<uint32_t>(kRecords + 303072, 0); }},
    {"RacerRecordsAtTheLastOfANegativeCount", 0x820FFE58, [](PPCContext& c) { Args(c, kRecords, 0xFFFFFFFFu); },
     [](const GuestImage& g) { g.Write<uint32_t>(kRecords + 303072, 0x80000000u); }},
    {"RacerRecordsAtIndexSix", 0x820FFE58, [](PPCContext& c) { Args(c, kRecords, 6); }},
    {"PairCopy", 0x820FFE98, [](PPCContext& c) { Args(c, kOut, kPairsFull + 8); }},
    {"PairsLastOfFive", 0x820FFEB0, [](PPCContext& c) { Args(c, kOut, kPairsFull); }},
    {"PairsLastOfThree", 0x820FFEB0, [](PPCContext& c) { Args(c, kOut, kPairsThree); }},
    {"PairsLastOfNone", 0x820FFEB0, [](PPCContext& c) { Args(c, kOut, kPairsNone); }},
    {"PairsAtFour", 0x820FFF10, [](PPCContext& c) { Args(c, kOut, kPairsFull, 4); }},
    {"PairsAtFive", 0x820FFF10, [](PPCContext& c) { Args(c, kOut, kPairsFull, 5); }},
    {"PairsAtMinusOne", 0x820FFF10, [](PPCContext& c) { Args(c, kOut, kPairsThree, 0xFFFFFFFFu); }},
    {"SaveDataOfSlotTwo", 0x82105620, [](PPCContext& c) { Args(c, 2); }},
    {"DebugSwitchOff", 0x825C8388, [](PPCContext& c) { Args(c, 0xFFFFFFFFu); }},
    {"DebugSwitchOn", 0x825C8390, [](PPCContext& c) { Args(c, 0xFFFFFFFFu); }},
    {"ListInit", 0x82593FB0, [](PPCContext& c) { Args(c, kList); }},
    {"ListAtZero", 0x82593FC0, [](PPCContext& c) { Args(c, kList, 0); }},
    {"ListAtThree", 0x82593FC0, [](PPCContext& c) { Args(c, kList, 3); }},
    {"ListAtFour", 0x82593FC0, [](PPCContext& c) { Args(c, kList, 4); }},
    {"ListAtMinusOne", 0x82593FC0, [](PPCContext& c) { Args(c, kList, 0xFFFFFFFFu); }},
    {"ListAtOfAnEmptyList", 0x82593FC0, [](PPCContext& c) { Args(c, kEmptyList, 2); }},
    {"ClaimAFree", 0x820C42C8, [](PPCContext& c) { Args(c, kPools, 2); }},
    {"ClaimAAllClaimed", 0x820C42C8, [](PPCContext& c) { Args(c, kPools, 4); }},
    {"ClaimAEmpty", 0x820C42C8, [](PPCContext& c) { Args(c, kPools, 5); }},
    {"ClaimACountPastTheNodes", 0x820C42C8, [](PPCContext& c) { Args(c, kPools, 4); },
     [](const GuestImage& g) { g.Write<uint32_t>(PoolA(4) + 8, 6); }},
    {"ClaimBFree", 0x820C5AB0, [](PPCContext& c) { Args(c, kPools, 1); }},
    {"ClaimBModels", 0x820C5AB0, [](PPCContext& c) { Args(c, kPools, 7); }},
    {"GetAClaimed", 0x820C4420, [](PPCContext& c) { Args(c, kPools, 2, 1); }},
    {"GetAFree", 0x820C4420, [](PPCContext& c) { Args(c, kPools, 2, 2); }},
    {"GetABeyondTheList", 0x820C4420, [](PPCContext& c) { Args(c, kPools, 2, 9); }},
    {"GetBFree", 0x820C5C20, [](PPCContext& c) { Args(c, kPools, 7, 1); }},
    {"GetBClaimed", 0x820C5C20, [](PPCContext& c) { Args(c, kPools, 7, 4); }},
    {"FindModelFirst", 0x820C5D70, [](PPCContext& c) { Args(c, kPools, 0x77, 0); }},
    {"FindModelThird", 0x820C5D70, [](PPCContext& c) { Args(c, kPools, 0x77, 2); }},
    {"FindModelBeyond", 0x820C5D70, [](PPCContext& c) { Args(c, kPools, 0x77, 3); }},
    {"FindModelMissing", 0x820C5D70, [](PPCContext& c) { Args(c, kPools, 0x99, 0); }},
    {"Record1888", 0x820C4550, [](PPCContext& c) { Args(c, 0x40600000u); }},
    {"Record1888OfNone", 0x820C4550, [](PPCContext& c) { Args(c, 0); }},
};

class BothForms : public RecordMembers, public ::testing::WithParamInterface<Case> {};

// Each case makes three comparisons: with the flush bits clear, with them set, and with garbage in
// the upper register halves.
TEST_P(BothForms, AgreeWordForWordWithTheFlushBitsSetAndClear) {
    const Case& c = GetParam();
    const vehicle_accessors::MemberRow* row = vehicle_accessors::FindMember(c.address);
    ASSERT_NE(row, nullptr);
    // The members that have no override are covered by the NativeOnly table; a row here without
    // one is a mistake in the table.
    ASSERT_NE(row->override_fn, nullptr);
    // Needed for every case that copies through the title's memcpy, in the translated form or
    // after a native has declined.
    fakes_.BindBody(kMemcpy, &TitleMemcpy);
    // Changes the shared scene once, ahead of the loop, so all three comparisons see the same
    // bytes.
    if (c.tweak) c.tweak(scene_);
    for (const uint32_t flush : {0u, kFlushBits}) {
        SCOPED_TRACE(flush ? "flush bits set" : "flush bits clear");
        PPCContext ctx = test_support::MakeContext();
        ctx.fp_control = test_support::kDefaultFpControl | flush;
        // A member that returns no float must leave this pattern in f1, and a stray conversion
        // would quiet it.
        ctx.f1 = std::bit_cast<double>(kF1Before);
        c.set(ctx);
        const auto outcome = test_support::RunBothForms(scene_, ctx, row->override_fn, Switch(), kStackMask);
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
        // A scalar member clears the flush bits whatever they were; another member hands back the
        // mode it was entered with. Both forms are held to this, since the contract describes the
        // title's function as well.
        const uint32_t expected_flush = row->contract.scalar ? 0u : flush;
        EXPECT_EQ(outcome.native.fp_control & kFlushBits, expected_flush);
        EXPECT_EQ(outcome.translated.fp_control & kFlushBits, expected_flush);
    }
    // Garbage in the upper halves of r3 to r5: both forms use the low words
    // only, so the same words are written and r3 agrees in its low word (an
    // address the title forms by adding to r3 keeps r3's upper half).
    PPCContext ctx = test_support::MakeContext();
    // The flush loop covered the mode, so this context keeps the default one and varies the
    // registers alone.
    c.set(ctx);
    // The case set 32-bit values, so OR-ing changes the upper halves and nothing else. A member
    // that computed an address or compared an argument in 64 bits would now go astray.
    ctx.r3 |= 0xDEAD000000000000ull;
    ctx.r4 |= 0xBEEF000100000000ull;
    ctx.r5 |= 0xFFFFFFFF00000000ull;
    const auto outcome = test_support::RunBothForms(scene_, ctx, row->override_fn, Switch(), kStackMask);
    // Skips the differences whose text starts with "r3:" and reports the others, memory included.
    // r3's low word is compared separately below.
    for (const auto& difference : outcome.differences)
        if (difference.rfind("r3:", 0) != 0) ADD_FAILURE() << "with garbage upper halves: " << difference;
    EXPECT_EQ(static_cast<uint32_t>(outcome.translated.r3), static_cast<uint32_t>(outcome.native.r3));
}

INSTANTIATE_TEST_SUITE_P(Members, BothForms, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The float setters over the shared double edges: a double rounded once to
// single precision, NaN payloads and infinities as the title stores them.
struct FloatSetter {
    const char* name;
    uint32_t address;
    // The guest address passed in r3; the setter adds its own field offset.
    uint32_t object;
};
// One member per row. The scene need not hold a particular value in these fields, since the forms
// are compared with each other.
constexpr FloatSetter kFloatSetters[] = {
    {"SetFloat224", 0x820B7D70, Object(1)},      {"SetFloat20", 0x820B9658, kObject344},
    {"SetFloat16", 0x820B9660, kObject344},      {"SetFloat28", 0x820B9670, kObject344},
    {"SetFloat24", 0x820B9678, kObject344},
};

class FloatSetters : public RecordMembers, public ::testing::WithParamInterface<FloatSetter> {};

TEST_P(FloatSetters, AgreeOverTheDoubleEdges) {
    const FloatSetter& s = GetParam();
    for (const auto& edge : test_support::kEdgeDoubles) {
        SCOPED_TRACE(std::string(edge.name));
        PPCContext ctx = test_support::MakeContext();
        // Entered with the flush bits set, so a denormal result would be lost if one form cleared
        // them and the other did not.
        ctx.fp_control = test_support::kDefaultFpControl | kFlushBits;
        ctx.r3 = s.object;
        // The full double goes in, not a value already rounded, so the rounding to single
        // precision is the setter's own work.
        ctx.f1 = edge.value();
        EXPECT_SAME_FORMS(scene_, ctx, Override(s.address), Switch(), kStackMask);
    }
}

// A signalling NaN as lfs loads one (the single 0xFF800001): stfs stores
// its bits, so the native must not quiet it.
TEST_P(FloatSetters, KeepASignallingNaNSignalling) {
    const FloatSetter& s = GetParam();
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = s.object;
    // The double's fraction 0x20000000 moves down 29 bits to 1, giving 0xFF800001. An ordinary x86
    // conversion would also set the quiet bit and store 0xFFC00001.
    ctx.f1 = std::bit_cast<double>(0xFFF0000020000000ull);
    EXPECT_SAME_FORMS(scene_, ctx, Override(s.address), Switch(), kStackMask);
}

INSTANTIATE_TEST_SUITE_P(Members, FloatSetters, ::testing::ValuesIn(kFloatSetters),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordMembers, FloatGettersAgreeOverTheFloatEdges) {
    for (const auto& edge : test_support::kEdgeFloats) {
        SCOPED_TRACE(std::string(edge.name));
        // Writes to the scene itself: each edge replaces the one before, and both forms clone the
        // result.
        scene_.Write<uint32_t>(Contact(0) + 64, edge.bits);
        // The same edge with its sign flipped. The two getters then expect different bits, so
        // reading the wrong field is noticed.
        scene_.Write<uint32_t>(kObject344 + 28, edge.bits ^ 0x80000000u);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = Contact(0);
        EXPECT_SAME_FORMS(scene_, ctx, Override(0x820B8D08), Switch(), kStackMask);
        ctx.r3 = kObject344;
        EXPECT_SAME_FORMS(scene_, ctx, Override(0x820B9668), Switch(), kStackMask);
    }
}

// The members native code calls only: their native function against the
// title's function of the same address.
struct NativeOnly {
    const char* name;
    // The title's own body, reached by its __imp__ symbol.
    PPCFunc* translated;
    // An adapter that gives the native the guest calling convention: low words of r3 and r4 in,
    // and r3 written only where the native returns a value.
    void (*native)(PPCContext&, uint8_t*);
    void (*set)(PPCContext&);
};

// CollisionRecordCopyOntoItselfFourBytesOn puts the destination one word above the source, so the
// order of loads and stores decides the result and the native has to keep the title's order.
// SetHalf114 passes 0xFFFF8001, of which a halfword can hold only 0x8001.
const NativeOnly kNativeOnly[] = {
    {"Word264", &__imp__sub_820B7CB8,
     [](PPCContext& c, uint8_t* b) { c.r3 = vehicle_accessors::CollisionObjectWord264(b, static_cast<uint32_t>(c.r3)); },
     [](PPCContext& c) { Args(c, Object(3)); }},
    {"SetWord264", &__imp__sub_820B7CC0,
     [](PPCContext& c, uint8_t* b) {
         vehicle_accessors::CollisionObjectSetWord264(b, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4));
     },
     [](PPCContext& c) { Args(c, Object(3), 0x26426426u); }},
    {"CollisionRecordCopy", &__imp__sub_820B7D78,
     [](PPCContext& c, uint8_t* b) {
         vehicle_accessors::CollisionRecordCopy(b, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4));
     },
     [](PPCContext& c) { Args(c, kOut, kRecord68); }},
    {"CollisionRecordCopyOntoItselfFourBytesOn", &__imp__sub_820B7D78,
     [](PPCContext& c, uint8_t* b) {
         vehicle_accessors::CollisionRecordCopy(b, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4));
     },
     [](PPCContext& c) { Args(c, kRecord68 + 4, kRecord68); }},
    {"SetHalf114", &__imp__sub_820B99C8,
     [](PPCContext& c, uint8_t* b) {
         vehicle_accessors::ObjectSetHalf114(b, static_cast<uint32_t>(c.r3), static_cast<uint32_t>(c.r4));
     },
     [](PPCContext& c) { Args(c, kObject344, 0xFFFF8001u); }},
};

void PrintTo(const NativeOnly& n, std::ostream* os) { *os << n.name; }

class NativeOnlyMembers : public RecordMembers, public ::testing::WithParamInterface<NativeOnly> {};

TEST_P(NativeOnlyMembers, MatchTheTitlesFunction) {
    PPCContext ctx = test_support::MakeContext();
    GetParam().set(ctx);
    // RunTwoForms takes both functions as arguments and so needs no switch, unlike RunBothForms
    // above.
    const auto outcome = test_support::RunTwoForms(scene_, ctx, GetParam().translated, GetParam().native, kStackMask);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

INSTANTIATE_TEST_SUITE_P(Members, NativeOnlyMembers, ::testing::ValuesIn(kNativeOnly),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- What the members leave, under both forms ----

class EachForm : public RecordMembers, public ::testing::WithParamInterface<bool> {
protected:
    bool native() const { return GetParam(); }
    template <class Set>
    Run Call(uint32_t address, Set set) const {
        // Each call starts from a new clone, so two calls in one test don't see each other's
        // writes. Only changes made to the scene carry over.
        return RunForm(address, native(), set);
    }
};

INSTANTIATE_TEST_SUITE_P(Forms, EachForm, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Native") : std::string("Translated"); });

TEST_P(EachForm, LinkingIntoAnEmptyListAndUnlinkingAgainLeavesTheHeadZero) {
    // The object's link to the next one is at +228 and its link to the previous one at +232. Both
    // are zero for the sole member of a list.
    Run run = Call(0x820B7BF0, [](PPCContext& c) { Args(c, kLoose, kEmptyHead); });
    EXPECT_EQ(run.image.Read<uint32_t>(kEmptyHead), kLoose);
    EXPECT_EQ(run.image.Read<uint32_t>(kLoose + 228), 0u);
    EXPECT_EQ(run.image.Read<uint32_t>(kLoose + 232), 0u);
    // The switch set inside Call has ended, and the second member must run in the same form as the
    // first.
    test_support::ScopedSwitch on(Switch(), native());
    PPCContext ctx = test_support::MakeContext();
    Args(ctx, kLoose, kEmptyHead);
    // Works on the image the first call left, since the scene itself never had the object linked.
    Override(0x820B7C18)(ctx, run.image.base());
    EXPECT_EQ(run.image.Read<uint32_t>(kEmptyHead), 0u);
}

TEST_P(EachForm, LinkingPutsTheObjectFirst) {
    Run run = Call(0x820B7BF0, [](PPCContext& c) { Args(c, kLoose, kHead); });
    EXPECT_EQ(run.image.Read<uint32_t>(kHead), kLoose);
    EXPECT_EQ(run.image.Read<uint32_t>(kLoose + 228), Object(0));
    // A zero previous link marks the first object, and unlinking depends on it to know that the
    // head has to be written.
    EXPECT_EQ(run.image.Read<uint32_t>(kLoose + 232), 0u);
    EXPECT_EQ(run.image.Read<uint32_t>(Object(0) + 232), kLoose);
}

TEST_P(EachForm, UnlinkingTheFirstWritesTheHeadNotANeighbour) {
    Run run = Call(0x820B7C18, [](PPCContext& c) { Args(c, Object(0), kHead); });
    // Object(0) has no previous object, so its successor goes into the head word and that
    // successor's previous link becomes zero.
    EXPECT_EQ(run.image.Read<uint32_t>(kHead), Object(1));
    EXPECT_EQ(run.image.Read<uint32_t>(Object(1) + 232), 0u);
    EXPECT_EQ(run.image.Read<uint32_t>(Object(0) + 228), Object(1)) << "the object's own links stay";
}

TEST_P(EachForm, UnlinkingAMiddleObjectJoinsItsNeighbours) {
    Run run = Call(0x820B7C18, [](PPCContext& c) { Args(c, Object(2), kHead); });
    // Object(1) and Object(3) now point at each other. The head is untouched because Object(2) had
    // a previous object.
    EXPECT_EQ(run.image.Read<uint32_t>(Object(1) + 228), Object(3));
    EXPECT_EQ(run.image.Read<uint32_t>(Object(3) + 232), Object(1));
    EXPECT_EQ(run.image.Read<uint32_t>(kHead), Object(0));
}

TEST_P(EachForm, ContactWalksFindTheFirstMatchOrZero) {
    // The mask is tested against each contact in turn, and the first contact of Object(0) doesn't
    // match 0x100. A mask of 0 has no bit in common with a contact, so the walk runs to the end
    // and answers 0.
    EXPECT_EQ(Call(0x820B7C90, [](PPCContext& c) { Args(c, Object(0), 0x00000100u); }).ctx.r3, Contact(1));
    EXPECT_EQ(Call(0x820B7C90, [](PPCContext& c) { Args(c, Object(0), 0x00400000u); }).ctx.r3, 0u);
    EXPECT_EQ(Call(0x820B7C90, [](PPCContext& c) { Args(c, Object(0), 0); }).ctx.r3, 0u);
    // This member goes on from a given contact instead of an object: from Contact(0) the next one
    // with the top bit is Contact(2).
    EXPECT_EQ(Call(0x820B8D10, [](PPCContext& c) { Args(c, Contact(0), 0x80000000u); }).ctx.r3, Contact(2));
    EXPECT_EQ(Call(0x820B8D10, [](PPCContext& c) { Args(c, Contact(3), 0x00000004u); }).ctx.r3, Contact(4));
}

TEST_P(EachForm, ExactlyOneSideOfAContactNamesTheObject) {
    for (uint32_t i = 0; i < 5; ++i) {
        const uint32_t c = Contact(i);
        const uint64_t one = Call(0x820B8CC0, [c](PPCContext& x) { Args(x, c); }).ctx.r3;
        const uint64_t other = Call(0x820B8CE0, [c](PPCContext& x) { Args(x, c); }).ctx.r3;
        // Adding the two comparisons counts the answers that aren't zero. One member answers for a
        // contact on side zero and the other for side one, so exactly one of them names an object.
        EXPECT_EQ((one != 0) + (other != 0), 1) << "contact " << i;
        // One of the two is zero, so the OR is the other one's object: contacts 0 to 2 belong to
        // Object(0), 3 and 4 to Object(1).
        EXPECT_EQ(one | other, Object(i < 3 ? 0 : 1));
    }
}

TEST_P(EachForm, NewContactHandsOutTheNextUntilFull) {
    Run run = Call(0x820B8A48, [](PPCContext& c) { Args(c, 0); });
    // The count before the call is the index of the contact handed out, and the count goes up by
    // one.
    EXPECT_EQ(run.ctx.r3, Contact(kContactsInUse));
    EXPECT_EQ(run.image.Read<uint32_t>(kWorld + 52), kContactsInUse + 1);
    // Written to the scene, so the next call's clone starts with a full pool.
    scene_.Write<uint32_t>(kWorld + 52, kContactCapacity);
    // r3 goes in as 0x1234, so the 0 expected below must have been put there by the member.
    run = Call(0x820B8A48, [](PPCContext& c) { Args(c, 0x1234); });
    EXPECT_EQ(run.ctx.r3, 0u);
    EXPECT_EQ(run.image.Read<uint32_t>(kWorld + 52), kContactCapacity);
}

TEST_P(EachForm, SetHalf112KeepsTheLowSixteenBits) {
    Run run = Call(0x820B99B8, [](PPCContext& c) { Args(c, kObject344, 0x1234ABCDu); });
    // Stored as a word, 0x1234ABCD would put 0x1234 at +112 and 0xABCD at +114. A halfword store
    // leaves the neighbour's own 0x1234 in place.
    EXPECT_EQ(run.image.Read<uint16_t>(kObject344 + 112), 0xABCDu);
    EXPECT_EQ(run.image.Read<uint16_t>(kObject344 + 114), 0x1234u);
}

TEST_P(EachForm, SetSizeLeavesTheSizesAddressInR3) {
    Run run = Call(0x820B7D68, [](PPCContext& c) { Args(c, Object(2), kVector); });
    // The function returns nothing to its caller, but its address arithmetic stays in r3, and the
    // native has to reproduce that.
    EXPECT_EQ(run.ctx.r3, Object(2) + 208u);
    // +220 is the fourth word of the size at +208, so the copy takes all 16 bytes.
    EXPECT_EQ(run.image.Read<uint32_t>(Object(2) + 220), 0x7EC7000Cu);
}

TEST_P(EachForm, ZeroLeavesTheRaceDataWordsAlone) {
    Run run = Call(0x820FF918, [](PPCContext& c) { Args(c, 0); });
    // The word keeps the value the scene was built with: zero means "leave it", not "clear it".
    EXPECT_EQ(run.image.Read<uint32_t>(kRaceData + 366104), 0x59618000u);
    // The counterpart for the neighbouring word: an argument other than zero is stored.
    run = Call(0x820FF938, [](PPCContext& c) { Args(c, 0x42); });
    EXPECT_EQ(run.image.Read<uint32_t>(kRaceData + 366108), 0x42u);
}

TEST_P(EachForm, IndexOfSignExtendsItsMinusOne) {
    // The answer is -1 across all 64 bits. A zero-extended 0xFFFFFFFF would fail here.
    EXPECT_EQ(Call(0x820FF9F8, [](PPCContext& c) { Args(c, kCarEntries, kMissingId); }).ctx.r3, ~0ull);
    EXPECT_EQ(Call(0x820FF9F8, [](PPCContext& c) { Args(c, kCarEntries, IdOfEntry(57)); }).ctx.r3, 57u);
    EXPECT_EQ(Call(0x820FF9F8, [](PPCContext& c) { Args(c, kCarEntries, IdOfEntry(92)); }).ctx.r3, 92u);
}

TEST_P(EachForm, StageMinusOneReadsTheCurrentStageAtTheCall) {
    // Stage -1 stands for the current stage, whose index is at +804. The scene starts with stage
    // 3.
    EXPECT_EQ(Call(0x820FFBE8, [](PPCContext& c) { Args(c, kStages, 0xFFFFFFFFu); }).ctx.r3, 3u);
    // With the index changed to 5 the same argument must answer from record 5, whose type is 6,
    // and so must the other getters below.
    scene_.Write<uint32_t>(kStages + 804, 5);
    EXPECT_EQ(Call(0x820FFBE8, [](PPCContext& c) { Args(c, kStages, 0xFFFFFFFFu); }).ctx.r3, 6u);
    EXPECT_EQ(Call(0x820FFC70, [](PPCContext& c) { Args(c, kStages, 0xFFFFFFFFu); }).ctx.r3, 0x76000005u);
    EXPECT_EQ(Call(0x820FFC98, [](PPCContext& c) { Args(c, kStages, 2, 0xFFFFFFFFu); }).ctx.r3, 0x52u);
    EXPECT_EQ(Call(0x820FFCC8, [](PPCContext& c) { Args(c, kStages, 1, 0xFFFFFFFFu); }).ctx.r3, 0xAB000501u);
}

TEST_P(EachForm, SetTypeFourChangesNothing) {
    // Type 4 is refused on both paths, adding a stage and changing an existing one.
    for (const uint32_t stage : {0xFFFFFFFFu, 2u}) {
        Run run = Call(0x820FFA50, [stage](PPCContext& c) { Args(c, kStages, 4, stage); });
        EXPECT_EQ(run.image.Read<uint32_t>(kStages + 800), kStageCount);
        // The record just behind the list keeps its 5, so a refused stage isn't written there even
        // with the count unchanged.
        EXPECT_EQ(run.image.Read<uint32_t>(Stage(kStageCount)), 5u);
        EXPECT_EQ(run.image.Read<uint32_t>(Stage(2)), 2u);
    }
}

TEST_P(EachForm, SetTypeMinusOneFillsRecordCountAndCountsIt) {
    Run run = Call(0x820FFA50, [](PPCContext& c) { Args(c, kStages, 9, 0xFFFFFFFFu); });
    // The new stage takes the index that was the count. The record already existed in memory, and
    // the count is what makes it part of the list.
    EXPECT_EQ(run.image.Read<uint32_t>(Stage(kStageCount)), 9u);
    EXPECT_EQ(run.image.Read<uint32_t>(kStages + 800), kStageCount + 1);
}

// Record [10] would be the count word: a full list takes no stage.
TEST_P(EachForm, SetTypeMinusOneAtCountTenAddsNoStage) {
    // Records are 80 bytes long, so record 10 would start at 800, on the count itself, and its
    // second word would be the current index at 804.
    scene_.Write<uint32_t>(kStages + 800, 10);
    Run run = Call(0x820FFA50, [](PPCContext& c) { Args(c, kStages, 9, 0xFFFFFFFFu); });
    EXPECT_EQ(run.image.Read<uint32_t>(kStages + 800), 10u);
    EXPECT_EQ(run.image.Read<uint32_t>(kStages + 804), kCurrentStage);
}

TEST_P(EachForm, IsType2Or3ForEachType) {
    // Covers both neighbours of the accepted pair 2 and 3, as well as -2, which a signed range
    // check with only an upper limit would let through.
    constexpr std::pair<uint32_t, uint64_t> kTypes[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}, {6, 0}, {0xFFFFFFFE, 0}};
    for (const auto& [type, expected] : kTypes) {
        // Rewrites the type of stage 1 in the scene for each row; the call below asks for that
        // stage by index.
        scene_.Write<uint32_t>(Stage(1), type);
        EXPECT_EQ(Call(0x820FFC30, [](PPCContext& c) { Args(c, kStages, 1); }).ctx.r3, expected) << type;
    }
}

TEST_P(EachForm, HasRacerStopsAtTheFirstEmptySlot) {
    EXPECT_EQ(Call(0x820FFCF8, [](PPCContext& c) { Args(c, kStages, 0x31, 0xFFFFFFFFu); }).ctx.r3, 1u);
    // 0x33 lies behind an empty slot, so the search ends before it gets there.
    EXPECT_EQ(Call(0x820FFCF8, [](PPCContext& c) { Args(c, kStages, 0x33, 0xFFFFFFFFu); }).ctx.r3, 0u);
    EXPECT_EQ(Call(0x820FFCF8, [](PPCContext& c) { Args(c, kStages, 0x53, 5); }).ctx.r3, 1u);
    // An argument of -1 answers 0 and must not be taken for a match with an empty slot.
    EXPECT_EQ(Call(0x820FFCF8, [](PPCContext& c) { Args(c, kStages, 0xFFFFFFFFu, 5); }).ctx.r3, 0u);
}

TEST_P(EachForm, HasNextComparesSigned) {
    EXPECT_EQ(Call(0x820FFA30, [](PPCContext& c) { Args(c, kStages); }).ctx.r3, 1u);
    // The last stage has index count - 1, which is not less than itself, so there is no next one.
    scene_.Write<uint32_t>(kStages + 804, kStageCount - 1);
    EXPECT_EQ(Call(0x820FFA30, [](PPCContext& c) { Args(c, kStages); }).ctx.r3, 0u);
    // An unsigned comparison would read this as the largest number and answer 0.
    scene_.Write<uint32_t>(kStages + 804, 0xFFFFFFFFu);  // -1 < count - 1
    EXPECT_EQ(Call(0x820FFA30, [](PPCContext& c) { Args(c, kStages); }).ctx.r3, 1u);
}

TEST_P(EachForm, StageCopiesTakeTheCurrentRecordAsStored) {
    Run run = Call(0x820FFD88, [](PPCContext& c) { Args(c, kOut, kStages, 0xFFFFFFFFu); });
    // Compares the 80-byte record as 20 words, so a float passed through a conversion would show
    // as changed bits.
    for (uint32_t offset = 0; offset < 80; offset += 4)
        EXPECT_EQ(run.image.Read<uint32_t>(kOut + offset), scene_.Read<uint32_t>(Stage(3) + offset)) << offset;
    // The shorter copy takes 16 bytes: the words at 0 and 12 arrive, and the one at 16 still holds
    // the fill the scene put in the destination.
    run = Call(0x820FFD48, [](PPCContext& c) { Args(c, kOut, kStages, 7); });
    EXPECT_EQ(run.image.Read<uint32_t>(kOut + 0), 0x24000700u);
    EXPECT_EQ(run.image.Read<uint32_t>(kOut + 12), 0x2400070Cu);
    EXPECT_EQ(run.image.Read<uint32_t>(kOut + 16), 0x0C0C0C0Cu);
}

TEST_P(EachForm, RacerRecordsAddCopiesCountsAndAnswersTheCopy) {
    // The title's form copies by calling memcpy, which has no body in this image until one is
    // bound.
    fakes_.BindBody(kMemcpy, &TitleMemcpy);
    Run run = Call(0x820FFE08, [](PPCContext& c) { Args(c, kRecords, kSource); });
    // The copy goes to the slot whose index is the old count, and the member answers that slot's
    // address.
    const uint32_t copy = kRecords + 3936 * kRecordCount;
    EXPECT_EQ(run.ctx.r3, copy);
    EXPECT_EQ(run.image.Read<uint32_t>(copy), 0x50000000u);
    EXPECT_EQ(run.image.Read<uint32_t>(copy + 3932), 0x50000F5Cu);
    // The first word of the following slot keeps its fill, which shows that the copy stops after
    // 3,936 bytes.
    EXPECT_EQ(run.image.Read<uint32_t>(copy + 3936), 0xEC000000u + kRecordCount + 1);
    EXPECT_EQ(run.image.Read<uint32_t>(kRecords + 303072), kRecordCount + 1);
}

// At count 77 the list is full: nothing is copied or counted, and the
// answer is no record.
TEST_P(EachForm, RacerRecordsAddAtCount77RefusesTheRecord) {
    namespace rr = race_data::racer_records;
    // 77 records of 3,936 bytes end at 303,072, where the count lies. A 78th record would
    // overwrite the count and the word behind it, so both are checked.
    scene_.Write<uint32_t>(kRecords + rr::kCount, rr::kRecordCount);
    Run run = Call(0x820FFE08, [](PPCContext& c) { Args(c, kRecords, kSource); });
    EXPECT_EQ(run.ctx.r3, 0u);
    EXPECT_EQ(run.image.Read<uint32_t>(kRecords + rr::kCount), rr::kRecordCount);
    EXPECT_EQ(run.image.Read<uint32_t>(kRecords + rr::kWord303076), scene_.Read<uint32_t>(kRecords + rr::kWord303076));
}

TEST_P(EachForm, RacerRecordsAtTheLast) {
    // -1 stands for the last record, so its index is count - 1.
    EXPECT_EQ(Call(0x820FFE58, [](PPCContext& c) { Args(c, kRecords, 0xFFFFFFFFu); }).ctx.r3,
              kRecords + 3936u * (kRecordCount - 1));
    EXPECT_EQ(Call(0x820FFE58, [](PPCContext& c) { Args(c, kRecords, 2); }).ctx.r3, kRecords + 3936u * 2);
    // With no records, -1 has nothing to name, and the answer is 0 instead of an address one
    // record below the list.
    scene_.Write<uint32_t>(kRecords + 303072, 0);
    EXPECT_EQ(Call(0x820FFE58, [](PPCContext& c) { Args(c, kRecords, 0xFFFFFFFFu); }).ctx.r3, 0u);
}

TEST_P(EachForm, EntriesAddWritesEntryNAndCountsIt) {
    Run run = Call(0x820FFDD8, [](PPCContext& c) { Args(c, kEntries, 0xAAAA0001u, 0xBBBB0002u); });
    // The scene starts with two entries. Entry 2 begins at 4 + 972 * 2, behind the count word, and
    // takes the two ids as its first words.
    EXPECT_EQ(run.image.Read<uint32_t>(kEntries + 4 + 972 * 2), 0xAAAA0001u);
    EXPECT_EQ(run.image.Read<uint32_t>(kEntries + 8 + 972 * 2), 0xBBBB0002u);
    EXPECT_EQ(run.image.Read<uint32_t>(kEntries), 3u);
}

// At count 4 the record is full: the set-up record behind the four entry
// records and the count keep their words.
TEST_P(EachForm, EntriesAddAtCountFourRefusesTheEntry) {
    namespace en = race_data::entries;
    scene_.Write<uint32_t>(kEntries + en::kCount, en::kRecordCount);
    Run run = Call(0x820FFDD8, [](PPCContext& c) { Args(c, kEntries, 0xAAAA0001u, 0xBBBB0002u); });
    EXPECT_EQ(run.image.Read<uint32_t>(kEntries + en::kCount), en::kRecordCount);
    // A fifth entry record's two ids would lie over the set-up record's first two words.
    EXPECT_EQ(run.image.Read<uint32_t>(kEntries + en::kSetup), scene_.Read<uint32_t>(kEntries + en::kSetup));
    EXPECT_EQ(run.image.Read<uint32_t>(kEntries + en::kSetup + 4), scene_.Read<uint32_t>(kEntries + en::kSetup + 4));
}

TEST_P(EachForm, PairsLastAndAt) {
    using Pair = std::pair<uint16_t, uint16_t>;
    // The members write the pair through the output address in r3, so it is read from the image as
    // two big-endian halfwords.
    auto pair = [](const Run& run) { return Pair(run.image.Read<uint16_t>(kOut), run.image.Read<uint16_t>(kOut + 2)); };
    // In the full record, pair i holds 2i + 1 and 2i + 2, so the fifth pair, index 4, is (9, 10).
    EXPECT_EQ(pair(Call(0x820FFEB0, [](PPCContext& c) { Args(c, kOut, kPairsFull); })), Pair(9, 10));
    EXPECT_EQ(pair(Call(0x820FFEB0, [](PPCContext& c) { Args(c, kOut, kPairsThree); })), Pair(15, 16));
    // Pair 0 unused: the four bytes ahead of the array, as the title reads them.
    EXPECT_EQ(pair(Call(0x820FFEB0, [](PPCContext& c) { Args(c, kOut, kPairsNone); })),
              Pair(0xAAAA, 0xBBBB));
    // Index 5 lies past the five pairs and answers a pair of 0xFFFF.
    EXPECT_EQ(pair(Call(0x820FFF10, [](PPCContext& c) { Args(c, kOut, kPairsFull, 5); })),
              Pair(0xFFFF, 0xFFFF));
    EXPECT_EQ(pair(Call(0x820FFF10, [](PPCContext& c) { Args(c, kOut, kPairsFull, 4); })), Pair(9, 10));
    // Index -1 isn't refused: it reads the four bytes ahead of the array. With the record's
    // address moved up by 4, those bytes are pair 0, which is (1, 2).
    EXPECT_EQ(pair(Call(0x820FFF10, [](PPCContext& c) { Args(c, kOut, kPairsFull + 4, 0xFFFFFFFFu); })),
              Pair(1, 2));
}

TEST_P(EachForm, ListAtBeyondTheListAnswersTheFirstNode) {
    const uint32_t first = scene_.Read<uint32_t>(kList);
    // The link to the next node is at +8.
    const uint32_t second = scene_.Read<uint32_t>(first + 8);
    EXPECT_EQ(Call(0x82593FC0, [](PPCContext& c) { Args(c, kList, 0); }).ctx.r3, first);
    EXPECT_EQ(Call(0x82593FC0, [](PPCContext& c) { Args(c, kList, 1); }).ctx.r3, second);
    // Indexes past the end, 4 and 100, answer the first node and not 0, so a caller can't use the
    // answer to detect the end. Only an empty list answers 0.
    EXPECT_EQ(Call(0x82593FC0, [](PPCContext& c) { Args(c, kList, 4); }).ctx.r3, first);
    EXPECT_EQ(Call(0x82593FC0, [](PPCContext& c) { Args(c, kList, 100); }).ctx.r3, first);
    EXPECT_EQ(Call(0x82593FC0, [](PPCContext& c) { Args(c, kEmptyList, 1); }).ctx.r3, 0u);
}

TEST_P(EachForm, ListInitKeepsWordFour) {
    Run run = Call(0x82593FB0, [](PPCContext& c) { Args(c, kList); });
    EXPECT_EQ(run.image.Read<uint32_t>(kList + 0), 0u);
    // The initialiser clears the words on either side and leaves this one, so it must still match
    // the scene.
    EXPECT_EQ(run.image.Read<uint32_t>(kList + 4), scene_.Read<uint32_t>(kList + 4));
    EXPECT_EQ(run.image.Read<uint32_t>(kList + 8), 0u);
}

TEST_P(EachForm, ClaimTakesTheFirstFreeNodeOrAnswersMinusOne) {
    Run run = Call(0x820C42C8, [](PPCContext& c) { Args(c, kPools, 2); });
    // The answer is the node's index in its pool, not its address.
    EXPECT_EQ(run.ctx.r3, 2u);
    // Follows the links at +8 twice from the pool's first node to reach node 2. The state word at
    // +16 is then 3, the mark of a claimed node.
    const uint32_t third = run.image.Read<uint32_t>(run.image.Read<uint32_t>(run.image.Read<uint32_t>(PoolA(2)) + 8) + 8);
    EXPECT_EQ(run.image.Read<uint32_t>(third + 16), 3u);
    run = Call(0x820C42C8, [](PPCContext& c) { Args(c, kPools, 4); });
    // Nothing is free in this pool. The -1 fills all 64 bits, as IndexOf's does.
    EXPECT_EQ(run.ctx.r3, ~0ull);
    run = Call(0x820C5AB0, [](PPCContext& c) { Args(c, kPools, 1); });
    EXPECT_EQ(run.ctx.r3, 0u);
}

TEST_P(EachForm, ClaimOnAFullListChangesNothing) {
    Run run = Call(0x820C42C8, [](PPCContext& c) { Args(c, kPools, 4); });
    // The walk follows the links of the untouched scene, so a link damaged by the call could not
    // hide a node from the check.
    for (uint32_t node = scene_.Read<uint32_t>(PoolA(4)); node != 0; node = scene_.Read<uint32_t>(node + 8))
        EXPECT_EQ(run.image.Read<uint32_t>(node + 16), 3u);
}

TEST_P(EachForm, GetBeyondTheListAnswersTheClaimedFirstNode) {
    const uint32_t first = scene_.Read<uint32_t>(PoolA(2));
    // Index 9 runs past the pool and falls back to the first node, which is claimed and therefore
    // answered. Index 2 exists but is free, and a free node answers 0.
    EXPECT_EQ(Call(0x820C4420, [](PPCContext& c) { Args(c, kPools, 2, 9); }).ctx.r3, first);
    EXPECT_EQ(Call(0x820C4420, [](PPCContext& c) { Args(c, kPools, 2, 2); }).ctx.r3, 0u);
    EXPECT_EQ(Call(0x820C5C20, [](PPCContext& c) { Args(c, kPools, 7, 1); }).ctx.r3, 0u);
}

TEST_P(EachForm, FindModelCountsOnlyClaimedMatches) {
    uint32_t nodes[5];
    nodes[0] = scene_.Read<uint32_t>(PoolB(7));
    // The nodes are gathered in list order, so the expected answers can be given by position.
    for (int i = 1; i < 5; ++i) nodes[i] = scene_.Read<uint32_t>(nodes[i - 1] + 8);
    EXPECT_EQ(Call(0x820C5D70, [](PPCContext& c) { Args(c, kPools, 0x77, 0); }).ctx.r3, nodes[0]);
    // The last argument counts matches, not nodes: match 1 for model 0x77 is the fourth node.
    // Match 3 is beyond the last match and answers 0, with no fallback to the first node.
    EXPECT_EQ(Call(0x820C5D70, [](PPCContext& c) { Args(c, kPools, 0x77, 1); }).ctx.r3, nodes[3]);
    EXPECT_EQ(Call(0x820C5D70, [](PPCContext& c) { Args(c, kPools, 0x77, 3); }).ctx.r3, 0u);
    EXPECT_EQ(Call(0x820C5D70, [](PPCContext& c) { Args(c, kPools, 0x88, 0); }).ctx.r3, nodes[2]);
}

TEST_P(EachForm, SmallGetters) {
    EXPECT_EQ(Call(0x82105620, [](PPCContext& c) { Args(c, 2); }).ctx.r3, kSaveRecord2);
    EXPECT_EQ(Call(0x825C8388, [](PPCContext& c) { Args(c, 0xFFFFFFFFu); }).ctx.r3, 0u);
    EXPECT_EQ(Call(0x825C8390, [](PPCContext& c) { Args(c, 0xFFFFFFFFu); }).ctx.r3, 1u);
    EXPECT_EQ(Call(0x820C4550, [](PPCContext& c) { Args(c, 0); }).ctx.r3, 0u);
    // The record lies 1,888 bytes, or 0x760, into the object. A null object answers 0 above, not
    // 0x760.
    EXPECT_EQ(Call(0x820C4550, [](PPCContext& c) { Args(c, 0x40600000u); }).ctx.r3, 0x40600760u);
    EXPECT_EQ(Call(0x820B8C90, [](PPCContext& c) { Args(c, 0); }).ctx.r3, 0xA0000060u);
    EXPECT_EQ(Call(0x820B8D00, [](PPCContext& c) { Args(c, Contact(2)); }).ctx.r3, Contact(2) + 16u);
    EXPECT_EQ(Call(0x820B99C0, [](PPCContext& c) { Args(c, kObject344); }).ctx.r3, 0x1234u);
    // The bits of f1 are compared, since a NaN never equals itself as a double. The single
    // 0x7F800001 widens to this value with the quiet bit clear.
    EXPECT_EQ(std::bit_cast<uint64_t>(Call(0x820B8D08, [](PPCContext& c) { Args(c, Contact(4)); }).ctx.f1),
              0x7FF0000020000000ull) << "a signalling NaN stays signalling";
}

// ---- The checked copies ----

// The native copy declines (writing nothing) when the copy is not known to be
// safe; the override then runs the title's function with the same bytes.
struct Decline {
    const char* name;
    // The stage is an index from `stages`, so the 80 bytes to copy start at stages + 80 * stage.
    uint32_t out, stages, stage;
};
// SourceAcrossAViewsEnd reads from 0x7FFFFF00 + 240 = 0x7FFFFFF0, so its 80 bytes cross
// 0x80000000. OverlappingItsSource writes 8 bytes above the record it reads, which leaves 72 bytes
// in common. SharingMemoryThroughTwoViews has addresses far apart that lead to overlapping memory,
// so comparing the addresses alone would miss it.
constexpr Decline kStageDeclines[] = {
    {"IntoThePhysicalViews", 0xA0001000u, kStages, 4},
    {"IntoTheLastView", 0xE0001000u, kStages, 4},
    {"SharingMemoryThroughTwoViews", 0x90010020u, 0x80010000u, 0},
    {"SourceAcrossAViewsEnd", kOut, 0x7FFFFF00u, 3},
    {"DestinationAcrossAViewsEnd", 0x7FFFFFE0u, kStages, 1},
    {"OverlappingItsSource", Stage(2) + 8, kStages, 2},
};

class StageCopyDeclines : public RecordMembers, public ::testing::WithParamInterface<Decline> {};

TEST_P(StageCopyDeclines, TheNativeCopyWritesNothingAndTheOverrideCopiesAsTheTitle) {
    const Decline& d = GetParam();
    // Both the title's form and the override after a refusal reach the title's memcpy.
    fakes_.BindBody(kMemcpy, &TitleMemcpy);
    const uint32_t record = d.stages + 80 * d.stage;
    // Some of these sources lie outside the scene's own records, so the record is filled here with
    // words that each tell their offset.
    for (uint32_t offset = 0; offset < 80; offset += 4) scene_.Write<uint32_t>(record + offset, 0x5C000000u + offset);
    // The first form does nothing, so any difference in memory was written by the native.
    const auto declined = test_support::RunTwoForms(
        scene_, test_support::MakeContext(), [](PPCContext&, uint8_t*) {}, [&](PPCContext& c, uint8_t* base) {
            // Calls the native directly. Through the override a refusal would be hidden, because
            // the title's function would then make the copy.
            c.r3 = vehicle_accessors::StagesCopy(base, d.out, d.stages, d.stage) ? 1 : 0;
        });
    EXPECT_TRUE(declined.differences.empty()) << "the declined native copy wrote guest memory";
    EXPECT_EQ(declined.native.r3, 0u) << "the native copy did not decline";
    PPCContext ctx = test_support::MakeContext();
    Args(ctx, d.out, d.stages, d.stage);
    EXPECT_SAME_FORMS(scene_, ctx, Override(0x820FFD88), Switch(), kStackMask);
    // With the switch on, the copy still arrives by way of the title's function. Offset 0 is
    // checked because a forward copy gets that word right even where the ranges overlap.
    Run run = RunForm(0x820FFD88, true, [&](PPCContext& c) { Args(c, d.out, d.stages, d.stage); });
    EXPECT_EQ(run.image.Read<uint32_t>(d.out), 0x5C000000u);
}

INSTANTIATE_TEST_SUITE_P(Members, StageCopyDeclines, ::testing::ValuesIn(kStageDeclines),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordMembers, RacerRecordsAddDeclinesIntoThePhysicalViewsAndSharedMemory) {
    // A marker that a refusal must leave alone, as checked after both calls.
    uint32_t copy = 0x12345678u;
    // Records whose next slot lies in the physical views.
    scene_.Write<uint32_t>(0xA0000000u + 303072, 2);
    // The count must stay at 2: if the native raised it and then declined, the title's function
    // would raise it again and skip a slot.
    EXPECT_FALSE(vehicle_accessors::RacerRecordsAdd(scene_.base(), 0xA0000000u, kSource, &copy));
    EXPECT_EQ(scene_.Read<uint32_t>(0xA0000000u + 303072), 2u);
    // A source that is the destination seen through the other mirror.
    scene_.Write<uint32_t>(0x80100000u + 303072, 1);
    // With one record in use, the next slot is at 0x80100000 + 3936. The source is the same memory
    // in the other view, 16 bytes further on, so the ranges overlap.
    EXPECT_FALSE(vehicle_accessors::RacerRecordsAdd(scene_.base(), 0x80100000u, 0x90100000u + 3936 + 16, &copy));
    EXPECT_EQ(scene_.Read<uint32_t>(0x80100000u + 303072), 1u);
    EXPECT_EQ(copy, 0x12345678u);
    fakes_.BindBody(kMemcpy, &TitleMemcpy);
    // The counts written above are still in the scene, so the overrides meet the same two
    // situations and have to match the title's function.
    for (const auto& [records, source] : {std::pair(0xA0000000u, kSource), std::pair(0x80100000u, 0x90100000u + 3936 + 16)}) {
        PPCContext ctx = test_support::MakeContext();
        Args(ctx, records, source);
        EXPECT_SAME_FORMS(scene_, ctx, Override(0x820FFE08), Switch(), kStackMask);
    }
}

// ---- Draw-step wrapping ----

TEST_F(RecordMembers, AHiddenStageCopyCopiesNothingAndLeavesR3) {
    auto& hide = FLAGS_debug_hide_storage_();
    // The hide list is global, so its earlier value is kept and put back at the end.
    const std::string before = hide.get();
    hide.set("820FFD88");
    for (const bool native : {false, true}) {
        Run run = RunForm(0x820FFD88, native, [](PPCContext& c) { Args(c, kOut, kStages, 0xFFFFFFFFu); });
        // The destination still holds the scene's fill, so neither form copied anything.
        EXPECT_EQ(run.image.Read<uint32_t>(kOut), 0x0C0C0C0Cu);
        EXPECT_EQ(run.ctx.r3, kOut);
    }
    // Replaces the list, so the stage copy is no longer hidden. This member normally answers a
    // node's address, which makes a skipped call visible in r3.
    hide.set("82593FC0");
    Run run = RunForm(0x82593FC0, true, [](PPCContext& c) { Args(c, kList, 2); });
    EXPECT_EQ(run.ctx.r3, kList) << "List::At hidden leaves r3";
    hide.set(before);
}

// ---- An index outside its array ----

size_t CountOf(const std::string& text, std::string_view part) {
    // Moves on by one character after each hit, so overlapping occurrences would be counted too.
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The words stay the title's; the first index met outside its array is
// logged once per member (no other test here meets one for these members).
TEST_F(RecordMembers, AnIndexOutsideItsArrayIsLoggedOncePerMember) {
    // The capture has to start before the first bad index, because each member reports only once
    // in a process.
    test_support::LogFileCapture log;
    uint8_t* base = scene_.base();
    // Index 9 is the last of the ten and must not use up the report.
    EXPECT_EQ(vehicle_accessors::StagesWord4(base, kStages, 9), 0x04000009u);
    // The read isn't clamped: word 4 of record 10 is at 4 + 80 * 10 = 804, the current index.
    // Record 11 gives 884 in the same way.
    EXPECT_EQ(vehicle_accessors::StagesWord4(base, kStages, 10), scene_.Read<uint32_t>(kStages + 804));
    EXPECT_EQ(vehicle_accessors::StagesWord4(base, kStages, 11), scene_.Read<uint32_t>(kStages + 884));
    // Record 77 would start at 77 * 3936 = 303,072, so the answer is the address of the count
    // word.
    EXPECT_EQ(vehicle_accessors::RacerRecordsAt(base, kRecords, 77), kRecords + 303072u);
    // Only -1 means the last record. -2 is used as a plain index and lands two records below the
    // list.
    EXPECT_EQ(vehicle_accessors::RacerRecordsAt(base, kRecords, 0xFFFFFFFEu), kRecords - 2u * 3936u);
    const std::string text = log.Text();
    EXPECT_EQ(CountOf(text, "sub_820FFC08 Stages::Word4: stage index 10 is outside its 10 entries"), 1u) << text;
    // Counts the report without its number, so a second line for index 11 would be noticed as
    // well.
    EXPECT_EQ(CountOf(text, "Stages::Word4: stage index"), 1u) << text;
    EXPECT_EQ(CountOf(text, "sub_820FFE58 RacerRecords::At: record index 77 is outside its 77 entries"), 1u) << text;
    EXPECT_EQ(CountOf(text, "RacerRecords::At: record index"), 1u) << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
