// The kind-2 part set's record in the car scene: its construction by the
// scene's set-up (the head, the reset words, the 17 parts named from their
// own words into their own fields), the kind-2 set-up through the real
// pools (the parameters, the pool-A object following the body, the panel
// taken over, linked and set up with the last 120 bytes), the set-up with a
// pool short of an object or a panel (nothing of another car's changes, one
// line per kind, the set absent downstream), the release back to the
// state after construction, the destructor's order, Delete by its flags and
// one record ending at 2^32.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "kind2_part_set/kind2_fixture.h"
#include "pool_claims.h"
#include "records/cockpit_panel.h"
#include "support/log_file_capture.h"
#include "support/race_image.h"
#include "support/text_count.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace kind2_fixture;
using cs::ExpectedCall;
namespace pb = pool_b2;
namespace fn = pool_b2_fn;

inline constexpr uint32_t kTop = static_cast<uint32_t>(0x100000000ull - pb::kSize);
inline constexpr uint32_t kFree = 0x825A9B58u;

class Records : public ::testing::TestWithParam<ConstantSet> {
protected:
    explicit Records(uint32_t objects = 3, uint32_t panels = 3)
        : set_({.constants = GetParam(), .objects = objects, .panels = panels}) {
        pool_claims::ResetForTesting();
    }

    uint32_t Word(uint32_t at) const { return set_.Word(at); }

    // The state a reset leaves: no body, panel or object, not ready, the
    // scene, the parameters' address, no slot models, every part unbound
    // and named from its own word into its own field.
    void ExpectReset(uint32_t record, const std::string& what) const {
        for (uint32_t at : {pb::kBody, pb::kPanel, pb::kObject, pb::kReady})
            EXPECT_EQ(Word(record + at), 0u) << what << " +" << at;
        EXPECT_EQ(Word(record + pb::kScene), cs::kScene) << what;
        EXPECT_EQ(Word(record + pb::kParamsAddress), record + pb::kParams) << what;
        for (uint32_t j = 0; j < pb::kSlotCount; ++j) EXPECT_EQ(Word(record + pb::SlotModel(j)), 0u) << what << " slot " << j;
        for (uint32_t k = 0; k < pb::kPartCount; ++k) {
            const uint32_t part = Kind2Scene::Part(record, k);
            const bool second = pool_b2_parts::kParts[k].field == pool_b2_parts::Field::kName2;
            EXPECT_EQ(TextAt(set_.scene.image, part + (second ? model_part::kBoneName : model_part::kPartName)),
                      NameText(k))
                << what << " part " << k;
            EXPECT_EQ(TextAt(set_.scene.image, part + (second ? model_part::kPartName : model_part::kBoneName)), "")
                << what << " part " << k << "'s other name field";
            EXPECT_EQ(Word(part + model_part::kModel), 0u) << what << " part " << k << " unbound";
            EXPECT_EQ(Word(part + model_part::kPartIndex), 0xFFFFFFFFu) << what << " part " << k;
        }
    }

    Kind2Scene set_;
};

TEST_P(Records, TheScenesRecordsAreConstructedResetAndNamed) {
    for (uint32_t n = 0; n < 3; ++n) {
        const uint32_t record = Kind2Scene::Record(n);
        EXPECT_EQ(Word(record + pb::kVtable), pb::kVtableWord) << n;
        EXPECT_EQ(Word(record + pb::kState), 0u) << n;
        EXPECT_EQ(Word(record + pb::kIndex), n) << n;
        ExpectReset(record, fmt::format("record {}", n));
    }
}

// The set-up: the scene, the parameters, an object of its own that follows
// the body's, and a panel of its own taken over by the set (its flag words),
// linked to the body and given the object's blocks in place of the body's.
TEST_P(Records, SetUpClaimsAnObjectAndAPanelOfItsOwn) {
    const uint32_t record = Kind2Scene::Record(0), params = set_.Params(0);
    const uint32_t object = Kind2Scene::Object(0), panel = Kind2Scene::Panel(0);
    set_.ClaimAndSetUp(0, params);
    EXPECT_EQ(Word(record + pb::kScene), cs::kScene);
    for (uint32_t o = 0; o < pb::kParamsSize; o += 4) EXPECT_EQ(Word(record + pb::kParams + o), Word(params + o)) << o;
    EXPECT_EQ(Word(record + pb::Part(0)), Word(Kind2Scene::Record(1) + pb::Part(0))) << "the copy ends at 144 bytes";
    EXPECT_EQ(Word(record + pb::kObject), object);
    EXPECT_EQ(Word(object + pool_b_head::kState), 3u);
    EXPECT_EQ(Word(object + pool_b2_object::kFollows), kBodyObject) << "the object follows the body's";
    EXPECT_EQ(Word(record + pb::kPanel), panel);
    EXPECT_EQ(Word(panel + pool_b_head::kState), 3u);
    EXPECT_EQ(Word(panel + cockpit_panel::kTakenByKind2), 1u);
    EXPECT_EQ(Word(panel + cockpit_panel::kFlag), 1u) << "the block flag";
    EXPECT_EQ(Word(panel + cockpit_panel::kOwner), kBody);
    EXPECT_EQ(Word(panel + cockpit_panel::kBody3760), object + pool_b2_object::kPanel3760);
    EXPECT_EQ(Word(panel + cockpit_panel::kBody4048), object + pool_b2_object::kPanel4048);
    EXPECT_EQ(set_.Log({ExpectedCall{"the set-up", fn::kSetUpB2}.R(3, record).R(4, params),
                        ExpectedCall{"the object's set-up", kObjectSetUp}.R(3, object).R(4, record + pb::kParams),
                        ExpectedCall{"the panel's set-up", kPanelSetUp}.R(3, panel).R(4, record + pb::kPanelParams)}),
              "");
    // The second car takes the next of each.
    set_.ClaimAndSetUp(1, set_.Params(1));
    EXPECT_EQ(Word(Kind2Scene::Record(1) + pb::kObject), Kind2Scene::Object(1));
    EXPECT_EQ(Word(Kind2Scene::Record(1) + pb::kPanel), Kind2Scene::Panel(1));
}

// The release gives the object and the panel back and leaves the record as
// it was after its construction.
TEST_P(Records, ReleaseGivesBothBackAndLeavesTheRecordAsConstructed) {
    const uint32_t record = Kind2Scene::Record(0);
    const test_support::GuestImage constructed = set_.scene.image.Clone();
    set_.ClaimAndSetUp(0, set_.Params(0));
    set_.scene.log.Clear();
    set_.Run(car_model_fn::kCallClaimedB2, cs::kScene, kKind, 0);
    EXPECT_EQ(set_.Log({ExpectedCall{"the release", fn::kOnClaimedB2}.R(3, record),
                        ExpectedCall{"the object's release", kObjectRelease}.R(3, Kind2Scene::Object(0)),
                        ExpectedCall{"the panel's release", kPanelRelease}.R(3, Kind2Scene::Panel(0))}),
              "");
    EXPECT_EQ(Word(Kind2Scene::Object(0) + pool_b_head::kState), 0u);
    EXPECT_EQ(Word(Kind2Scene::Panel(0) + pool_b_head::kState), 0u);
    // All but the parameters' sixth word (+20), which their reset does not
    // touch: it keeps the set-up's copy.
    constexpr uint32_t kKept = pb::kParams + 20;
    EXPECT_EQ(Word(record + kKept), Word(set_.Params(0) + 20));
    for (uint32_t o = 0; o < pb::kSize; o += 4) {
        if (o == kKept) continue;
        ASSERT_EQ(Word(record + o), constructed.Read<uint32_t>(record + o)) << "+" << o;
    }
}

// One pool short: the car that finds none keeps 0 in that word, nothing of
// the first car's records changes, each kind's line is written once; the
// set is then absent in that part: ready without waiting for it, binding,
// drawing and releasing nothing through its zero word.
struct Short {
    const char* name;
    uint32_t objects, panels;
};

class Exhausted : public ::testing::TestWithParam<std::tuple<ConstantSet, Short>> {
protected:
    Exhausted()
        : set_({.constants = std::get<0>(GetParam()),
                .objects = std::get<1>(GetParam()).objects,
                .panels = std::get<1>(GetParam()).panels}) {
        pool_claims::ResetForTesting();
    }
    Kind2Scene set_;
};

TEST_P(Exhausted, TheSetWithoutAPartLeavesTheOthersAloneAndIsAbsentInIt) {
    const Short& row = std::get<1>(GetParam());
    const bool object_short = row.objects < 2, panel_short = row.panels < 2;
    test_support::LogFileCapture lines;
    set_.ClaimAndSetUp(0, set_.Params(0));
    const uint32_t first = Kind2Scene::Record(0), record = Kind2Scene::Record(1);
    const uint32_t params = set_.Params(1);
    const test_support::GuestImage before = set_.scene.image.Clone();
    set_.ClaimAndSetUp(1, params);
    EXPECT_EQ(set_.Word(record + pb::kObject), object_short ? 0u : Kind2Scene::Object(1));
    EXPECT_EQ(set_.Word(record + pb::kPanel), panel_short ? 0u : Kind2Scene::Panel(1));
    const auto inside = [](uint32_t address, uint32_t start, uint32_t size) { return address - start < size; };
    for (uint32_t address : test_support::race::ChangedOffStack(before, set_.scene.image, 8000)) {
        const bool own = inside(address, record, pb::kSize) ||
                         (!object_short && inside(address, Kind2Scene::Object(1), cs::kObjectStride)) ||
                         (!panel_short && inside(address, Kind2Scene::Panel(1), cs::kRecordStride));
        EXPECT_TRUE(own) << "changed outside the second car's own records: 0x" << std::hex << address;
    }
    EXPECT_EQ(set_.Word(first + pb::kObject), Kind2Scene::Object(0));
    EXPECT_EQ(set_.Word(Kind2Scene::Object(0) + pool_b2_object::kFollows), kBodyObject);
    EXPECT_EQ(set_.Word(Kind2Scene::Panel(0) + cockpit_panel::kBody3760),
              Kind2Scene::Object(0) + pool_b2_object::kPanel3760);
    if (panel_short && !object_short) {
        EXPECT_EQ(set_.Word(Kind2Scene::Object(1) + pool_b2_object::kFollows), kBodyObject);
    }
    if (object_short && !panel_short) {
        // The panel is still the set's, with the body's words from its link.
        EXPECT_EQ(set_.Word(Kind2Scene::Panel(1) + cockpit_panel::kTakenByKind2), 1u);
        EXPECT_EQ(set_.Word(Kind2Scene::Panel(1) + cockpit_panel::kBody3760), kBodyObject + 3760);
        EXPECT_EQ(set_.Word(Kind2Scene::Panel(1) + cockpit_panel::kBody4048), kBodyObject + 4048);
    }
    set_.Put(Kind2Scene::Record(2) + pb::kBody, kBody);
    set_.Run(car_model_fn::kClaimB, cs::kScene, kKind);
    set_.Run(car_model_fn::kCallClaimedB, cs::kScene, kKind, 2, set_.Params(2));
    const std::string text = lines.Text();
    EXPECT_EQ(test_support::Occurrences(text, "ScenePools::SetUpB2: pool A has no free object of kind 2"),
              object_short ? 1u : 0u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "ScenePools::SetUpB2: pool B has no free record of kind 3"),
              panel_short ? 1u : 0u)
        << text;

    // Downstream: the update waits for neither and binds nothing without an
    // object; the draw and the model draw skip the missing part; the
    // release gives back only what the set holds.
    auto& log = set_.scene.log;
    log.Clear();
    set_.Fake(fn::kObjectReady, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    set_.Fake(fn::kPanelBind, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    set_.Fake(model_part::fn::kBindToNode);
    set_.Fake(model_part::fn::kBindToNodeWithMatrix);
    set_.Fake(fn::kSetEntryValueAndWord);
    EXPECT_EQ(static_cast<uint32_t>(set_.Call(&sub_820DBFF8, record).r3), 1u);
    EXPECT_EQ(set_.Word(record + pb::kReady), 1u);
    EXPECT_EQ(log.CallsTo(fn::kObjectReady).size(), object_short ? 0u : 1u);
    EXPECT_EQ(log.CallsTo(fn::kPanelBind).size(), panel_short ? 0u : 1u);
    EXPECT_EQ(log.CallsTo(model_part::fn::kBindToNode).size(), object_short ? 0u : 13u);
    for (uint32_t j = 0; j < pb::kSlotCount; ++j)
        EXPECT_EQ(set_.Word(record + pb::SlotModel(j)), object_short ? 0u : Kind2Scene::Object(1) + pool_b2_object::SlotModel(j));
    log.Clear();
    set_.Fake(fn::kPanelDraw);
    set_.Fake(model_part::fn::kDraw);
    set_.Fake(fn::kSceneLights);
    set_.Call(&sub_820DC498, record, 0x4AC00000u);
    EXPECT_EQ(log.CallsTo(fn::kPanelDraw).size(), panel_short ? 0u : 1u);
    EXPECT_EQ(log.CallsTo(model_part::fn::kDraw).size(), 9u)
        << "the plain draws still run (14 and 15 switched off, 4 and 6 unbound)";
    log.Clear();
    set_.Fake(fn::kObjectDraw);
    set_.Fake(fn::kPanelDrawObject);
    set_.Call(&sub_820DC138, record, 1, 2);
    EXPECT_EQ(log.CallsTo(fn::kObjectDraw).size(), object_short ? 0u : 1u);
    EXPECT_EQ(log.CallsTo(fn::kPanelDrawObject).size(), panel_short ? 0u : 1u);
    log.Clear();
    set_.Run(car_model_fn::kCallClaimedB2, cs::kScene, kKind, 1);
    EXPECT_EQ(log.CallsTo(kObjectRelease).size(), object_short ? 0u : 1u);
    EXPECT_EQ(log.CallsTo(kPanelRelease).size(), panel_short ? 0u : 1u);
    EXPECT_EQ(set_.Word(first + pb::kObject), Kind2Scene::Object(0)) << "the first car keeps its own";
    EXPECT_EQ(set_.Word(Kind2Scene::Object(0) + pool_b_head::kState), 3u);
    EXPECT_EQ(set_.Word(Kind2Scene::Panel(0) + pool_b_head::kState), 3u);
}

// The destructor: the release handler first under the record's table, then
// the 17 parts destroyed from 16 down to 0, then the list node under the
// base's table; Delete frees by bit 0 of its flags and answers the record.
TEST_P(Records, DestructorReleasesThenDestroysThePartsLastFirst) {
    const uint32_t record = Kind2Scene::Record(0);
    std::vector<uint32_t> tables;
    const auto table = [&](PPCContext&, uint8_t*) { tables.push_back(Word(record)); };
    set_.Fake(fn::kOnClaimedB2, table);
    set_.Fake(fn::kEmptyDestructor);
    set_.Fake(car_model_fn::kListNodeDestruct, table);
    set_.Fake(kFree);
    for (const uint32_t flags : {0u, 1u, 0xFFFFFFFEu}) {
        SCOPED_TRACE(flags);
        set_.Put(record + pb::kVtable, 0x12345678u);
        set_.scene.log.Clear();
        tables.clear();
        const PPCContext out = set_.Run(fn::kDelete, record, flags);
        std::vector<ExpectedCall> want{ExpectedCall{"release", fn::kOnClaimedB2}.R(3, record)};
        for (uint32_t k = pb::kPartCount; k-- > 0;)
            want.push_back(ExpectedCall{fmt::format("part {}", k), fn::kEmptyDestructor}.R(3, Kind2Scene::Part(record, k)));
        want.push_back(ExpectedCall{"the list node", car_model_fn::kListNodeDestruct}.R(3, record));
        if ((flags & 1u) != 0) want.push_back(ExpectedCall{"free", kFree}.R(3, record));
        EXPECT_EQ(set_.Log(want), "");
        EXPECT_EQ(tables, (std::vector<uint32_t>{pb::kVtableWord, pb::kBaseVtable}));
        EXPECT_EQ(static_cast<uint32_t>(out.r3), record);
    }
}

// A record ending at 2^32: constructed, named, set up and released where
// the guest's 32-bit arithmetic puts every word.
TEST_P(Records, ARecordEndingAtTheTopOfTheWindow) {
    const uint32_t list = 0x4AE00000u;
    set_.Fake(car_model_fn::kListNode);
    set_.Run(fn::kConstruct, kTop, list);
    EXPECT_EQ(Word(kTop + pb::kVtable), pb::kVtableWord);
    ExpectReset(kTop, "at the top");
    EXPECT_EQ(TextAt(set_.scene.image, Kind2Scene::Part(kTop, 16) + model_part::kPartName), NameText(16));
    set_.Put(kTop + pb::kBody, kBody);
    set_.Run(fn::kSetUpB2, kTop, set_.Params(0));
    EXPECT_EQ(Word(kTop + pb::kObject), Kind2Scene::Object(0));
    EXPECT_EQ(Word(kTop + pb::kPanel), Kind2Scene::Panel(0));
    EXPECT_EQ(Word(kTop + pb::kSize - 4), cs::kScene) << "the last word";
    for (uint32_t o = 0; o < pb::kParamsSize; o += 4) EXPECT_EQ(Word(kTop + pb::kParams + o), Word(set_.Params(0) + o));
    set_.Run(fn::kOnClaimedB2, kTop);
    ExpectReset(kTop, "released at the top");
}

INSTANTIATE_TEST_SUITE_P(Sets, Records, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));
INSTANTIATE_TEST_SUITE_P(
    Sets, Exhausted,
    ::testing::Combine(::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                       ::testing::Values(Short{"NoObject", 1, 3}, Short{"NoPanel", 3, 1}, Short{"Neither", 1, 1})),
    [](const auto& info) {
        return std::string(std::get<1>(info.param).name) +
               (std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
    });

}  // namespace QEL_TEST_UNIT
}  // namespace
