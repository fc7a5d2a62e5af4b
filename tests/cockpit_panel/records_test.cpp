// The cockpit panel record in the car scene: its construction by the scene's
// set-up (the head, the own part and the five sets' 46 parts named from
// their tables, the call script), each initialiser's words, the record's and
// the block's initialisation, the links and the block flag, the kind-3
// set-up claiming a pool-A object through the real pools with the kind-2
// word set and clear (and, with none free, leaving the record without one:
// nothing of another record's written, a release that only
// re-initialises), the release giving the object back and leaving the
// record as constructed, the destructor's release and its 47 part
// destructions, Delete by its flags; one record ending at 2^32.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "cockpit_panel/panel_fixture.h"
#include "pool_claims.h"
#include "support/log_file_capture.h"
#include "support/race_image.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace cockpit_panel_fixture;
using cs::ExpectedCall;

constexpr uint32_t kBodyObject = 0x49905000u;  // a pool-A kind-0 object's address (a body's +24)

class Records : public ::testing::TestWithParam<ConstantSet> {
protected:
    explicit Records(uint32_t objects = 7) : panel_({.constants = GetParam(), .objects = objects}) {
        pool_claims::ResetForTesting();
    }

    uint32_t Word(uint32_t at) const { return panel_.Word(at); }
    uint32_t ObjectState(uint32_t object) const { return Word(object + 16); }
    // Body n (a head-only kind-0 record) with kBodyObject + 0x100 n as its
    // pool-A object, linked as the panel's owner.
    uint32_t LinkBody(uint32_t record, uint32_t n) {
        const uint32_t body = cs::CarScene::RecordB(0, n);
        panel_.Put(body + 24, kBodyObject + 0x100u * n);
        panel_.Run(kSetWith4048, record, body);
        return body;
    }
    // The parameter block's defaults as the title's initialiser writes them.
    std::vector<uint32_t> DefaultParams() {
        const uint32_t scratch = kSource + 0x80000u;
        for (uint32_t o = 0; o < kParamsSize; o += 4) panel_.Put(scratch + o, 0xEEEE0000u + o);
        panel_.Run(kInitParams, scratch);
        std::vector<uint32_t> words;
        for (uint32_t o = 0; o < kParamsSize; o += 4) words.push_back(Word(scratch + o));
        return words;
    }

    PanelScene panel_;
};

// Every record the scene built: its head, its words, the own part's and
// each set part's name in the field its set gives it, from its own entry of
// its set's table, the parameter block's defaults.
TEST_P(Records, TheScenesRecordsAreConstructedWithTheirPartsNamedBySet) {
    const std::vector<uint32_t> defaults = DefaultParams();
    for (uint32_t n = 0; n < 3; ++n) {
        const uint32_t record = PanelScene::Record(n), block = PanelScene::Block(record);
        EXPECT_EQ(Word(record + 0), kVtableWord) << n;
        EXPECT_EQ(Word(record + 16), 0u) << n;
        EXPECT_EQ(Word(record + 20), n) << "numbered in list order";
        EXPECT_EQ(Word(record + 4), cs::CarScene::ListB(kKind)) << "linked into the kind-3 list";
        for (uint32_t at : {kOwnerWord, kBody3760Word, kBody4048Word, kObjectWord, kTakenWord, kBoundWord,
                            kKind2SkeletonWord})
            EXPECT_EQ(Word(record + at), 0u) << "+" << at;
        for (uint32_t s = 0; s < 6; ++s) EXPECT_EQ(Word(record + kSubRecordWords + 4 * s), 0u) << "sub-record " << s;
        EXPECT_EQ(Word(record + kSceneWord), cs::kScene);
        for (uint32_t o = 0; o < kParamsSize; o += 4)
            EXPECT_EQ(Word(record + kParamsWord + o), defaults[o / 4]) << "parameter +" << o;
        for (uint32_t at : {kBlockBodyVectors, kBlockParams, kBlockBody3760, kBlockFlag})
            EXPECT_EQ(Word(block + at), 0u) << "block +" << at;
        EXPECT_EQ(Word(block + kBlockInitialised), 1u);
        const uint32_t needle = PanelScene::Set(record, 0), dial = PanelScene::Set(record, 1);
        EXPECT_EQ(Word(needle + 0), 0u);
        EXPECT_EQ(Word(needle + 4), 0xFFFFFFFFu) << "the needle set's kind";
        EXPECT_EQ(Word(needle + 8), 0u) << "the digit entry";
        EXPECT_EQ(Word(dial + 0), 0u);
        EXPECT_EQ(Word(dial + 4), 0xFFFFFFFFu) << "the dial set's kind";
        for (uint32_t at = 5296; at <= 5324; at += 4) EXPECT_EQ(Word(dial + at), 0u) << "dial set +" << at;
        EXPECT_EQ(TextAt(panel_.scene.image, block + kNameField), kOwnPartName);
        EXPECT_EQ(Word(block + 4), 0u) << "the own part unbound";
        for (uint32_t s = 0; s < Sets().size(); ++s) {
            const SetMap& set = Sets()[s];
            for (uint32_t k = 0; k < set.parts; ++k) {
                const uint32_t part = PanelScene::Part(record, s, k);
                const bool second = k < set.second_named;
                EXPECT_EQ(TextAt(panel_.scene.image, part + (second ? kSecondNameField : kNameField)), NameText(s, k))
                    << set.name << " part " << k;
                EXPECT_NE(TextAt(panel_.scene.image, part + (second ? kNameField : kSecondNameField)), NameText(s, k))
                    << set.name << " part " << k << ": named in the other field too";
                EXPECT_EQ(Word(part + 4), 0u) << set.name << " part " << k << " unbound";
            }
        }
    }
}

// The construction's calls as the record's description orders them: the
// list node; the block: the own part constructed, reset and named, then
// each set's parts and its initialiser; the record's initialisation (the
// parameter defaults, the block's: the own part again and the five
// initialisers). The part operations and the initialisers faked.
TEST_P(Records, ConstructionCallsItsStepsInOrder) {
    const uint32_t record = PanelScene::Record(2), block = PanelScene::Block(record), list = 0x4AE00000u;
    panel_.Trace(kListNode, &__imp__sub_82594050);
    panel_.Trace(kConstructBlock, &__imp__sub_820E4FD8);
    panel_.Trace(kConstructOwnPart, &__imp__sub_820E39B0);
    panel_.Trace(kInit, &__imp__sub_820E3748);
    panel_.Trace(kInitBlock, &__imp__sub_820E35D8);
    for (uint32_t a : {kPartConstruct, kPartReset, kSetName, kInitParams}) panel_.Fake(a);
    for (uint32_t a : kInitSet) panel_.Fake(a);
    const PPCContext out = panel_.Run(kConstruct, record, list);
    EXPECT_EQ(static_cast<uint32_t>(out.r3), record);

    std::vector<ExpectedCall> want;
    want.push_back(ExpectedCall{"list node", kListNode}.R(3, record).R(4, list));
    want.push_back(ExpectedCall{"block", kConstructBlock}.R(3, block));
    want.push_back(ExpectedCall{"own part", kConstructOwnPart}.R(3, block));
    want.push_back(ExpectedCall{"own part constructed", kPartConstruct}.R(3, block));
    want.push_back(ExpectedCall{"own part reset", kPartReset}.R(3, block));
    want.push_back(ExpectedCall{"own part named", kSetName}.R(3, block).R(4, kStrings));
    for (uint32_t s = 0; s < Sets().size(); ++s) {
        for (uint32_t k = 0; k < Sets()[s].parts; ++k)
            want.push_back(ExpectedCall{std::string(Sets()[s].name) + " part constructed", kPartConstruct}.R(
                3, PanelScene::Part(record, s, k)));
        want.push_back(ExpectedCall{std::string(Sets()[s].name) + " set", kInitSet[s]}.R(3, PanelScene::Set(record, s)));
    }
    want.push_back(ExpectedCall{"record", kInit}.R(3, record));
    want.push_back(ExpectedCall{"parameter defaults", kInitParams}.R(3, record + kParamsWord));
    want.push_back(ExpectedCall{"block initialised", kInitBlock}.R(3, block));
    want.push_back(ExpectedCall{"own part reset", kPartReset}.R(3, block));
    want.push_back(ExpectedCall{"own part named", kSetName}.R(3, block).R(4, kStrings));
    for (uint32_t s = 0; s < Sets().size(); ++s)
        want.push_back(ExpectedCall{std::string(Sets()[s].name) + " set", kInitSet[s]}.R(3, PanelScene::Set(record, s)));
    EXPECT_EQ(panel_.Log(want), "");
    EXPECT_EQ(Word(record + 0), kVtableWord);
    EXPECT_EQ(Word(record + 16), 0u);
    EXPECT_EQ(Word(record + 20), 0xFFFFFFFFu);
}

// Each initialiser: part by part, the reset and then the name from the
// part's own entry of the set's table, read at the part (a table entry
// changed by the reset of its part shows), the first parts by the second
// name; its own words as the table gives them, no other word of the set.
TEST_P(Records, InitialisersResetAndNameEachPartAndSetTheirOwnWords) {
    struct Words {
        uint32_t offset;
        uint32_t value;
    };
    const std::vector<std::vector<Words>> own = {
        {{0, 0}, {4, 0xFFFFFFFFu}, {8, 0}},
        {{0, 0}, {4, 0xFFFFFFFFu}, {5296, 0}, {5300, 0}, {5304, 0}, {5308, 0}, {5312, 0}, {5316, 0}, {5320, 0},
         {5324, 0}},
        {},
        {},
        {},
    };
    const uint32_t record = PanelScene::Record(0);
    for (uint32_t s = 0; s < Sets().size(); ++s) {
        const SetMap& set = Sets()[s];
        const uint32_t at = PanelScene::Set(record, s);
        const uint32_t size = s == 4 ? 976u : (s + 1 < Sets().size() ? Sets()[s + 1].offset - set.offset : 976u);
        for (uint32_t o = 0; o < size; o += 4) panel_.Put(at + o, 0xC0DE0000u + o);
        panel_.scene.log.Clear();
        panel_.Fake(kPartReset, [this, &set, record, s](PPCContext& ctx, uint8_t*) {
            const uint32_t k = (static_cast<uint32_t>(ctx.r3) - PanelScene::Part(record, s, 0)) / kPartSize;
            panel_.Put(set.names + 4 * k, 0x7E000000u + 0x100u * s + k);  // seen only if read after the reset
        });
        panel_.Fake(kSetName);
        panel_.Fake(kSetName2);
        const test_support::GuestImage before = panel_.scene.image.Clone();
        panel_.Run(kInitSet[s], at);
        std::vector<ExpectedCall> want;
        for (uint32_t k = 0; k < set.parts; ++k) {
            const uint32_t part = PanelScene::Part(record, s, k);
            want.push_back(ExpectedCall{"part reset", kPartReset}.R(3, part));
            want.push_back(ExpectedCall{"part named", k < set.second_named ? kSetName2 : kSetName}
                               .R(3, part)
                               .R(4, 0x7E000000u + 0x100u * s + k));
        }
        EXPECT_EQ(panel_.Log(want), "") << set.name;
        std::set<uint32_t> want_changed, changed;
        for (const Words& w : own[s]) {
            EXPECT_EQ(Word(at + w.offset), w.value) << set.name << " +" << w.offset;
            want_changed.insert(at + w.offset);
        }
        for (uint32_t byte : test_support::race::ChangedOffStack(before, panel_.scene.image, 256))
            if (byte - at < size) changed.insert(byte & ~3u);
        EXPECT_EQ(changed, want_changed) << set.name;
    }
}

// The record's initialisation writes its links, object, kind-2, bound and
// sub-record words and the scene, and hands the parameter block and the
// block on (both faked): the head and every other word keep what they held.
TEST_P(Records, InitClearsItsWordsTakesTheSceneAndInitialisesParametersAndBlock) {
    const uint32_t record = PanelScene::Record(1);
    for (uint32_t o = 0; o < kRecordSize; o += 4) panel_.Put(record + o, 0xC0DE0000u + o);
    panel_.Fake(kInitParams);
    panel_.Fake(kInitBlock);
    const test_support::GuestImage before = panel_.scene.image.Clone();
    panel_.Run(kInit, record);
    EXPECT_EQ(panel_.Log({ExpectedCall{"parameter defaults", kInitParams}.R(3, record + kParamsWord),
                          ExpectedCall{"block", kInitBlock}.R(3, PanelScene::Block(record))}),
              "");
    std::set<uint32_t> want, changed;
    for (uint32_t at : {kOwnerWord, kBody3760Word, kBody4048Word, kObjectWord, kTakenWord, kBoundWord,
                        kKind2SkeletonWord}) {
        EXPECT_EQ(Word(record + at), 0u) << "+" << at;
        want.insert(record + at);
    }
    for (uint32_t s = 0; s < 6; ++s) {
        EXPECT_EQ(Word(record + kSubRecordWords + 4 * s), 0u) << "sub-record " << s;
        want.insert(record + kSubRecordWords + 4 * s);
    }
    EXPECT_EQ(Word(record + kSceneWord), cs::kScene);
    want.insert(record + kSceneWord);
    for (uint32_t byte : test_support::race::ChangedOffStack(before, panel_.scene.image, 256)) changed.insert(byte & ~3u);
    EXPECT_EQ(changed, want);
}

// The block's initialisation: its four link words cleared and +11456 = 1,
// the own part reset and named, the five initialisers in block order; no
// other word of the block.
TEST_P(Records, InitBlockClearsItsLinksMarksItselfAndInitialisesTheSets) {
    const uint32_t record = PanelScene::Record(0), block = PanelScene::Block(record);
    for (uint32_t o = 0; o < 11460; o += 4) panel_.Put(block + o, 0xC0DE0000u + o);
    for (uint32_t a : {kPartReset, kSetName}) panel_.Fake(a);
    for (uint32_t a : kInitSet) panel_.Fake(a);
    const test_support::GuestImage before = panel_.scene.image.Clone();
    panel_.Run(kInitBlock, block);
    std::vector<ExpectedCall> want{ExpectedCall{"own part reset", kPartReset}.R(3, block),
                                   ExpectedCall{"own part named", kSetName}.R(3, block).R(4, kStrings)};
    for (uint32_t s = 0; s < Sets().size(); ++s)
        want.push_back(ExpectedCall{Sets()[s].name, kInitSet[s]}.R(3, PanelScene::Set(record, s)));
    EXPECT_EQ(panel_.Log(want), "");
    std::set<uint32_t> changed;
    for (uint32_t byte : test_support::race::ChangedOffStack(before, panel_.scene.image, 256)) changed.insert(byte & ~3u);
    EXPECT_EQ(changed, (std::set<uint32_t>{block + kBlockBodyVectors, block + kBlockParams, block + kBlockBody3760,
                                           block + kBlockFlag, block + kBlockInitialised}));
    for (uint32_t at : {kBlockBodyVectors, kBlockParams, kBlockBody3760, kBlockFlag}) EXPECT_EQ(Word(block + at), 0u);
    EXPECT_EQ(Word(block + kBlockInitialised), 1u);
}

// The link takes the owner and its object's +24 plus 3,760 and 4,048, read
// at the call (a body object near the top of the window wraps like the
// guest's 32-bit sums), leaves r3 and writes only its three words.
TEST_P(Records, LinkTakesTheBodysObjectPlusItsTwoOffsets) {
    struct Case {
        const char* name;
        uint32_t object;
    };
    const Case cases[] = {
        {"a body object", kBodyObject},
        {"no object", 0},
        {"near the top of the window", 0xFFFFF800u},
    };
    const uint32_t record = PanelScene::Record(1), body = cs::CarScene::RecordB(0, 2);
    for (const Case& c : cases) {
        for (uint32_t o = 0; o < kRecordSize; o += 4) panel_.Put(record + o, 0xD1000000u + o);
        panel_.Put(body + 24, c.object);
        const PPCContext out = panel_.Run(kSetWith4048, record, body);
        EXPECT_EQ(static_cast<uint32_t>(out.r3), record) << c.name;
        EXPECT_EQ(Word(record + kOwnerWord), body) << c.name;
        EXPECT_EQ(Word(record + kBody3760Word), c.object + 3760u) << c.name;
        EXPECT_EQ(Word(record + kBody4048Word), c.object + 4048u) << c.name;
        for (uint32_t o = 0; o < kRecordSize; o += 4) {
            if (o < kOwnerWord || o > kBody4048Word) {
                ASSERT_EQ(Word(record + o), 0xD1000000u + o) << c.name << " +" << o;
            }
        }
    }
}

// The block flag is the block's word +11452, the value as given.
TEST_P(Records, BlockFlagStoresTheValueAtItsWord) {
    const uint32_t block = PanelScene::Block(PanelScene::Record(0));
    for (uint32_t value : {1u, 0u, 0x80000001u}) {
        panel_.Put(block + kBlockFlag - 4, 0xAAAAAAAAu);
        panel_.Put(block + kBlockFlag + 4, 0xBBBBBBBBu);
        panel_.Run(kSetBlockFlag, block, value);
        EXPECT_EQ(Word(block + kBlockFlag), value);
        EXPECT_EQ(Word(block + kBlockFlag - 4), 0xAAAAAAAAu);
        EXPECT_EQ(Word(block + kBlockFlag + 4), 0xBBBBBBBBu);
    }
}

// The set-up, with the kind-2 word clear and set: the scene and the
// parameters copied, an object claimed from the real pools, its +24 the
// body's object, its +3088 marked only for a panel a kind-2 record took,
// the object set up with the record's copy; the result the set-up's.
TEST_P(Records, SetUpCopiesTheParametersAndClaimsAnObjectMarkedForKind2) {
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "taken by a kind-2 record" : "a car model's own");
        const uint32_t record = PanelScene::Record(taken ? 1 : 0), object = PanelScene::Object(taken ? 1 : 0);
        const uint32_t params = panel_.Params(taken ? 1 : 0);
        LinkBody(record, taken ? 1 : 0);
        panel_.Put(record + kTakenWord, taken ? 1u : 0u);
        panel_.Put(record + kSceneWord, 0);
        panel_.Put(object + 3088, 0xA5A5A5A5u);
        panel_.scene.log.Clear();
        panel_.Trace(kClaimA, &__imp__sub_820C42C8);
        panel_.Trace(kCallClaimedA, &__imp__sub_820C4338);
        panel_.Put(params + kParamsSize, 0xFEEDFACEu);
        const PPCContext out = panel_.Run(kSetUpB3, record, params);
        for (uint32_t o = 0; o < kParamsSize; o += 4)
            ASSERT_EQ(Word(record + kParamsWord + o), Word(params + o)) << "+" << kParamsWord + o;
        EXPECT_NE(Word(record + kBlock), 0xFEEDFACEu) << "the copy ends at the block";
        EXPECT_EQ(Word(record + kSceneWord), cs::kScene);
        EXPECT_EQ(Word(record + kObjectWord), object);
        EXPECT_EQ(ObjectState(object), 3u);
        EXPECT_EQ(Word(object + 24), kBodyObject + 0x100u * (taken ? 1 : 0));
        EXPECT_EQ(Word(object + 3088), taken ? 1u : 0xA5A5A5A5u);
        EXPECT_EQ(panel_.Log({ExpectedCall{"claim", kClaimA}.R(3, cs::kPoolA).R(4, 3),
                              ExpectedCall{"object set-up", kCallClaimedA}.R(3, cs::kPoolA).R(4, 3).R(5, taken ? 1 : 0).R(
                                  6, record + kParamsWord),
                              ExpectedCall{"the object's own set-up", kObjectSetUp}.R(3, object).R(4, record + kParamsWord)}),
                  "");
        EXPECT_EQ(static_cast<uint32_t>(out.r3), object);
    }
}

class Exhausted : public Records {
protected:
    Exhausted() : Records(1) {}
};

// No free object: +36 stays 0, one error line for all refusals, nothing
// of another record's object written (not its +24, not its +3088 with the
// kind-2 word set); the release then only re-initialises.
TEST_P(Exhausted, APanelWithoutAnObjectLeavesTheOthersAloneAndReleasesByInitOnly) {
    test_support::LogFileCapture lines;
    const uint32_t holder = PanelScene::Record(0), record = PanelScene::Record(1), again = PanelScene::Record(2);
    LinkBody(holder, 0);
    panel_.Run(kSetUpB3, holder, panel_.Params(0));
    ASSERT_EQ(Word(holder + kObjectWord), PanelScene::Object(0));
    LinkBody(record, 1);
    panel_.Put(record + kTakenWord, 1);
    const uint32_t params = panel_.Params(1);
    const test_support::GuestImage before = panel_.scene.image.Clone();
    const PPCContext out = panel_.Run(kSetUpB3, record, params);
    EXPECT_EQ(Word(record + kObjectWord), 0u);
    EXPECT_EQ(static_cast<uint32_t>(out.r3), 0u);
    for (uint32_t address : test_support::race::ChangedOffStack(before, panel_.scene.image, 8000))
        EXPECT_TRUE(address - (record + kParamsWord) < kParamsSize || (address & ~3u) == record + kSceneWord)
            << "changed outside the record's parameters and scene word: 0x" << std::hex << address;
    LinkBody(again, 2);
    panel_.Run(kSetUpB3, again, panel_.Params(2));
    EXPECT_EQ(Word(again + kObjectWord), 0u);
    const std::string text = lines.Text();
    EXPECT_EQ(test_support::Occurrences(text, "ScenePools::SetUpB3: pool A has no free object of kind 3"), 1u) << text;

    panel_.scene.log.Clear();
    panel_.Fake(kCallA);
    panel_.Fake(kInit);
    panel_.Run(kOnClaimedB3, record);
    EXPECT_EQ(panel_.Log({ExpectedCall{"the release's initialisation", kInit}.R(3, record)}), "")
        << "no pool-A release";
}

// The release gives the object back by its own index and leaves the record
// as the scene constructed it: every word from +24 on as it was before the
// claim (links, object, bound and sub-record words, parameters, block
// words, set heads, parts reset and named again).
TEST_P(Records, ReleaseGivesTheObjectBackAndLeavesTheRecordAsConstructed) {
    const uint32_t record = PanelScene::Record(1), object = PanelScene::Object(0);
    const test_support::GuestImage constructed = panel_.scene.image.Clone();
    LinkBody(record, 0);
    panel_.Run(kSetUpB3, record, panel_.Params(0));
    ASSERT_EQ(Word(record + kObjectWord), object);
    // What binding and the kind-2 claim would have left.
    for (uint32_t at : {kTakenWord, kBoundWord, kKind2SkeletonWord}) panel_.Put(record + at, 0x0B0B0000u + at);
    for (uint32_t s = 0; s < 6; ++s) panel_.Put(record + kSubRecordWords + 4 * s, object + 304 + 464 * s);
    const uint32_t block = PanelScene::Block(record);
    for (uint32_t at : {kBlockBodyVectors, kBlockParams, kBlockBody3760, kBlockFlag, kBlockInitialised})
        panel_.Put(block + at, 0x0C0C0000u + at);
    for (uint32_t at : {4u, 8u}) panel_.Put(PanelScene::Set(record, 0) + at, 0x0D0D0000u + at);
    for (uint32_t at = 5296; at <= 5324; at += 4) panel_.Put(PanelScene::Set(record, 1) + at, 0x0E0E0000u + at);
    panel_.Put(PanelScene::Set(record, 1) + 4, 5);
    for (uint32_t s = 0; s < Sets().size(); ++s) {
        if (s < 2) panel_.Put(PanelScene::Set(record, s), record + kParamsWord);  // the others keep theirs
        for (uint32_t k = 0; k < Sets()[s].parts; ++k) {
            const uint32_t part = PanelScene::Part(record, s, k);
            panel_.Put(part + 4, 0x4B000000u + 0x1000u * k);
            panel_.scene.image.WriteText(part + (k < Sets()[s].second_named ? kSecondNameField : kNameField), "stale");
        }
    }
    panel_.scene.log.Clear();
    panel_.Trace(kCallA, &__imp__sub_820C4488);
    panel_.Run(kOnClaimedB3, record);
    EXPECT_EQ(panel_.Log({ExpectedCall{"release", kCallA}.R(3, cs::kPoolA).R(4, 3).R(5, 0),
                          ExpectedCall{"the object's release", kObjectRelease}.R(3, object)}),
              "");
    EXPECT_EQ(ObjectState(object), 0u);
    for (uint32_t o = 24; o < kRecordSize; o += 4)
        ASSERT_EQ(Word(record + o), constructed.Read<uint32_t>(record + o)) << "+" << o;
}

TEST_P(Records, ReleaseHandsCallATheObjectsOwnIndex) {
    const uint32_t record = PanelScene::Record(0), object = PanelScene::Object(4);
    panel_.Put(record + kObjectWord, object);
    panel_.Put(object + 20, 0x0000A5C3u);  // an index CallA would not find: its call is faked
    panel_.Fake(kCallA);
    panel_.Fake(kInit);
    panel_.Run(kOnClaimedB3, record);
    EXPECT_EQ(panel_.Log({ExpectedCall{"release", kCallA}.R(3, cs::kPoolA).R(4, 3).R(5, 0x0000A5C3u),
                          ExpectedCall{"the initialisation", kInit}.R(3, record)}),
              "");
}

TEST_P(Records, ReleaseWithoutAnObjectOnlyInitialises) {
    const uint32_t record = PanelScene::Record(0);
    ASSERT_EQ(Word(record + kObjectWord), 0u);
    panel_.Fake(kCallA);
    panel_.Fake(kInit);
    panel_.Run(kOnClaimedB3, record);
    EXPECT_EQ(panel_.Log({ExpectedCall{"the initialisation", kInit}.R(3, record)}), "");
}

// The destructor: the release under PoolB3's table (the object given back),
// the 47 parts destroyed from the switch set's last to the needle set's
// first and the block's own part last, then the list node under the base's
// table.
TEST_P(Records, DestructorReleasesThenDestroysThePartsLastFirstAndTheOwnPartLast) {
    const uint32_t record = PanelScene::Record(0), object = PanelScene::Object(0);
    LinkBody(record, 0);
    panel_.Run(kSetUpB3, record, panel_.Params(0));
    panel_.Put(record + 0, 0x12345678u);
    panel_.scene.log.Clear();
    std::vector<uint32_t> tables;
    auto table = [&](PPCContext&, uint8_t*) { tables.push_back(Word(record)); };
    panel_.Trace(kOnClaimedB3, &__imp__sub_820E3890);
    panel_.Fake(kInit, table);
    panel_.Fake(kEmptyDestructor, table);
    panel_.Fake(kListNodeDestruct, table);
    panel_.Run(kDestruct, record);
    std::vector<ExpectedCall> want{ExpectedCall{"release", kOnClaimedB3}.R(3, record),
                                   ExpectedCall{"the object's release", kObjectRelease}.R(3, object),
                                   ExpectedCall{"the release's initialisation", kInit}.R(3, record)};
    for (uint32_t s = 5; s-- > 0;)
        for (uint32_t k = Sets()[s].parts; k-- > 0;)
            want.push_back(ExpectedCall{std::string(Sets()[s].name) + " part destroyed", kEmptyDestructor}.R(
                3, PanelScene::Part(record, s, k)));
    want.push_back(ExpectedCall{"own part destroyed", kEmptyDestructor}.R(3, PanelScene::Block(record)));
    want.push_back(ExpectedCall{"list node", kListNodeDestruct}.R(3, record));
    EXPECT_EQ(panel_.Log(want), "");
    ASSERT_EQ(tables.size(), 49u);
    EXPECT_EQ(tables.front(), kVtableWord) << "the release runs under PoolB3's table";
    EXPECT_EQ(tables[47], kVtableWord) << "the own part is destroyed under PoolB3's table";
    EXPECT_EQ(tables.back(), kBaseVtableWord) << "the pool object base's";
    EXPECT_EQ(ObjectState(object), 0u);
}

struct DeleteCase {
    uint32_t flags;
    bool frees;
};

class Deletes : public ::testing::TestWithParam<DeleteCase> {
protected:
    PanelScene panel_;
};

TEST_P(Deletes, DestroysAndFreesByBitZero) {
    const uint32_t record = PanelScene::Record(0);
    panel_.Fake(kDestruct);
    panel_.Fake(kFree);
    const PPCContext out = panel_.Run(kDelete, record, GetParam().flags);
    std::vector<ExpectedCall> want{ExpectedCall{"destructor", kDestruct}.R(3, record)};
    if (GetParam().frees) want.push_back(ExpectedCall{"free", kFree}.R(3, record));
    EXPECT_EQ(panel_.Log(want), "");
    EXPECT_EQ(static_cast<uint32_t>(out.r3), record);
}

INSTANTIATE_TEST_SUITE_P(Flags, Deletes,
                         ::testing::Values(DeleteCase{0, false}, DeleteCase{1, true}, DeleteCase{2, false},
                                           DeleteCase{0xFFFFFFFFu, true}),
                         [](const auto& info) { return "Flags" + std::to_string(info.param.flags & 0xFu); });

// A record ending at 2^32: constructed, linked, set up, released and
// destroyed with every word where the guest's 32-bit sums put it (its last
// words just below 2^32, nothing written at the window's bottom).
TEST_P(Records, ARecordEndingAtTheTopOfTheWindow) {
    constexpr uint32_t kTop = 0u - kRecordSize;
    const uint32_t list = cs::CarScene::ListB(kKind);
    for (uint32_t o = 0; o < 1024; o += 4) panel_.Put(o, 0x0BAD0000u + o);
    panel_.Run(kConstruct, kTop, list);
    EXPECT_EQ(Word(kTop + 0), kVtableWord);
    EXPECT_EQ(Word(0xFFFFFFF4u), cs::kScene) << "+11668";
    EXPECT_EQ(Word(kTop + kBlock + kBlockInitialised), 1u);
    EXPECT_EQ(TextAt(panel_.scene.image, PanelScene::Part(kTop, 4, 3) + kNameField), NameText(4, 3));
    EXPECT_EQ(TextAt(panel_.scene.image, PanelScene::Part(kTop, 1, 6) + kSecondNameField), NameText(1, 6));
    LinkBody(kTop, 3);
    EXPECT_EQ(Word(kTop + kBody4048Word), kBodyObject + 0x300u + 4048u);
    panel_.Put(kTop + kTakenWord, 1);
    panel_.Run(kSetUpB3, kTop, panel_.Params(3));
    const uint32_t object = Word(kTop + kObjectWord);
    ASSERT_EQ(object, PanelScene::Object(0));
    EXPECT_EQ(Word(object + 3088), 1u);
    EXPECT_EQ(Word(kTop + kParamsWord + 116), Word(panel_.Params(3) + 116));
    panel_.Fake(kEmptyDestructor);
    panel_.Run(kDestruct, kTop);
    EXPECT_EQ(ObjectState(object), 0u);
    const auto calls = panel_.scene.log.CallsTo(kEmptyDestructor);
    ASSERT_EQ(calls.size(), 47u);
    EXPECT_EQ(calls.front().r[0], PanelScene::Part(kTop, 4, 3));
    EXPECT_EQ(calls.back().r[0], kTop + kBlock);
    for (uint32_t o = 0; o < 1024; o += 4) ASSERT_EQ(Word(o), 0x0BAD0000u + o) << "guest " << o;
}

INSTANTIATE_TEST_SUITE_P(Sets, Records, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));
INSTANTIATE_TEST_SUITE_P(Sets, Exhausted, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
