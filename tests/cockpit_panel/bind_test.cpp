// The cockpit panel's binding, on both title-word sets, with the part binds,
// the mesh-entry setters, the readiness and the skeleton hook recording
// fakes: the six sub-records with their +48 and +452 (the body's hook or the
// kind-2 record's word), the car's kind with the needle curve table and the
// digit entry, every set linked to the parameter block and bound to its
// sub-record; the bound, not ready and absent panels; the dials' entries
// and curves (presence 0, kind 5, the style's clamp by the scene's mode);
// the parameter setters and UpdateParams, before Bind too; and a panel and
// object at the top of the guest window.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cockpit_panel/panel_world.h"
#include "ppc_float_ops.h"
#include "qel_pch.h"
#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace cockpit_panel_world;
using test_support::GuestImage;

constexpr uint32_t kBindBegin = 0x820E4140u, kBindEnd = 0x820E4250u;
constexpr uint32_t kNeedleTables = 0x82003680u, kDialCurves = 0x82003600u;
constexpr uint32_t kOtherScene = kS + 0x280000u;  // the record's own scene word, apart from the global
constexpr uint32_t kKind2Hook = 0x51515151u;

struct Bound {
    uint32_t callee, part, sub;
};

std::vector<Bound> Binds(const World& w) {
    std::vector<Bound> binds;
    for (const Seen& s : w.seen)
        if (s.callee == kBindToNode || s.callee == kBindWithMatrix) binds.push_back({s.callee, s.r[0], s.r[1]});
    return binds;
}

// The binds the panel's description gives: the own part to sub-record 2,
// the needle set to 3 (parts 0, 1 with their matrix), the dial set to 0
// (parts 0-6 with theirs), the choice set to 5, the anchor set to 4 (parts
// 0, 1 with theirs) and the switch set to 1.
std::vector<Bound> ExpectedBinds(const World& w) {
    std::vector<Bound> want{{kBindToNode, w.Block(), w.Sub(2)}};
    const auto add = [&](uint32_t set, uint32_t parts, uint32_t with_matrix, uint32_t sub) {
        for (uint32_t i = 0; i < parts; ++i)
            want.push_back({i < with_matrix ? kBindWithMatrix : kBindToNode, PartAt(w.Set(set), i), w.Sub(sub)});
    };
    add(kNeedle, 12, 2, 3);
    add(kDial, 22, 7, 0);
    add(kChoice, 4, 0, 5);
    add(kAnchor, 4, 2, 4);
    add(kSwitch, 4, 0, 1);
    return want;
}

void ExpectBinds(const World& w) {
    const std::vector<Bound> got = Binds(w), want = ExpectedBinds(w);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].callee, want[i].callee);
        EXPECT_EQ(got[i].part, want[i].part);
        EXPECT_EQ(got[i].sub, want[i].sub);
    }
}

// Everything Bind stores, for a panel at w.record with the anchor record
// index 2 and no dials.
void ExpectBound(const World& w, const PPCContext& out, bool taken) {
    EXPECT_EQ(static_cast<uint32_t>(out.r3), w.ready);
    const std::vector<Seen> hooks = w.CallsTo(kSkeletonHook);
    ASSERT_EQ(hooks.size(), taken ? 0u : 6u);
    for (const Seen& h : hooks) {
        EXPECT_EQ(h.r[0], kBodyObject);
        EXPECT_GT(h.lr, kBindBegin);
        EXPECT_LT(h.lr, kBindEnd);
    }
    for (uint32_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(w.Word(w.record + kSubWords + 4 * k), w.Sub(k));
        EXPECT_EQ(w.Word(w.Sub(k) + 48), kBodyObject + 4048);
        EXPECT_EQ(w.Word(w.Sub(k) + 452), taken ? kKind2Hook : 0x7A000001u + k);
    }
    EXPECT_EQ(w.Word(w.Set(kNeedle) + 4), 12u);
    EXPECT_EQ(w.Word(w.Set(kNeedle) + 2896), kNeedleTables + 48 * 12);
    EXPECT_EQ(w.Word(w.Set(kNeedle) + 8), 0xD16170E0u);  // a kind without digits keeps it
    EXPECT_EQ(w.Word(w.Set(kDial) + 4), 12u);
    EXPECT_EQ(w.Word(w.Set(kDial) + 5324), kBodyObject + 4048);
    EXPECT_EQ(w.Word(w.Block() + 11444), w.Params());
    EXPECT_EQ(w.Word(w.Block() + 11440), kBodyObject + 7168);
    EXPECT_EQ(w.Word(w.Block() + 11448), kBodyObject + 3760);
    for (const uint32_t set : {kNeedle, kDial, kChoice, kAnchor, kSwitch}) EXPECT_EQ(w.Word(w.Set(set)), w.Params());
    EXPECT_EQ(w.Word(w.Set(kAnchor) + 4), kBodyObject + 7168);
    EXPECT_EQ(w.Word(w.Set(kAnchor) + 8), kScene + 784 + 464 * 2);  // the global scene's sub-record
    EXPECT_EQ(w.Word(w.record + kBound), 1u);
    ExpectBinds(w);
    EXPECT_TRUE(w.CallsTo(kSetEntryValueAndWord).empty());
    EXPECT_TRUE(w.CallsTo(kSetEntryWords).empty());
}

void PrepareForBind(const World& w, bool taken) {
    w.Put(w.Params() + 100, 2);
    w.Put(w.Set(kNeedle) + 8, 0xD16170E0u);
    w.Put(w.record + kTaken, taken ? 1 : 0);
    w.Put(w.record + kKind2Skeleton, kKind2Hook);
    for (uint32_t k = 0; k < 6; ++k) w.Put(w.Sub(k) + 452, 0x0BAD0000u | k);
}

TEST(CockpitPanelBind, BindStoresTheSubRecordsTheKindAndTheLinksAndBindsEverySet) {
    for (const ConstantSet set : kSets) {
        for (const bool taken : {false, true}) {
            SCOPED_TRACE(taken ? "taken by a kind-2 record" : "the body's hook");
            World w(set);
            PrepareForBind(w, taken);
            const GuestImage before = w.image.Clone();
            const PPCContext out = w.Call(&sub_820E4140, {w.record});
            ExpectBound(w, out, taken);
            // The readiness asked once, of the panel's object, from inside Bind.
            const std::vector<Seen> ready = w.CallsTo(kReady);
            ASSERT_EQ(ready.size(), 1u);
            EXPECT_EQ(ready[0].r[0], kObject);
            EXPECT_GT(ready[0].lr, kBindBegin);
            EXPECT_LT(ready[0].lr, kBindEnd);
            std::vector<std::pair<uint32_t, uint32_t>> allowed{{w.record, kRecordSize}};
            for (uint32_t k = 0; k < 6; ++k) {
                allowed.push_back({w.Sub(k) + 48, 4});
                allowed.push_back({w.Sub(k) + 452, 4});
            }
            EXPECT_EQ(ChangedOutside(before, w.image, allowed), std::vector<uint32_t>{});
        }
    }
}

TEST(CockpitPanelBind, ABoundPanelANotReadyObjectAndAnAbsentObjectBindNothing) {
    struct Case {
        const char* name;
        uint32_t bound;   // +11660
        uint32_t object;  // +36
        uint32_t ready;   // the readiness' answer
        uint32_t answer;  // Bind's
        bool asks;        // the readiness is asked
    };
    const Case cases[] = {
        {"bound before", 1, kObject, 5, 1, false},
        {"not ready", 0, kObject, 0, 0, true},
        // qel-fix: no pool-A object: nothing to wait for or bind to.
        {"no object", 0, 0, 5, 1, false},
    };
    for (const ConstantSet set : kSets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            World w(set);
            PrepareForBind(w, false);
            w.Put(w.record + kBound, c.bound);
            w.Put(w.record + 36, c.object);
            w.ready = c.ready;
            FillLowPage(w.image);
            const GuestImage before = w.image.Clone();
            const PPCContext out = w.Call(&sub_820E4140, {w.record});
            EXPECT_EQ(static_cast<uint32_t>(out.r3), c.answer);
            EXPECT_EQ(w.CallsTo(kReady).size(), c.asks ? 1u : 0u);
            EXPECT_EQ(w.seen.size(), c.asks ? 1u : 0u);
            EXPECT_EQ(ChangedOutside(before, w.image, {}), std::vector<uint32_t>{});
        }
    }
}

TEST(CockpitPanelBind, TheCarsKindGivesTheDigitEntryAndTheDigitValues) {
    struct Case {
        int32_t kind;
        uint32_t entry;  // from the scene; 0: kept
    };
    const Case cases[] = {
        {10, 1132}, {37, 1132}, {36, 1064}, {26, 1064}, {28, 1064}, {33, 1064}, {1, 1064},
        {0, 0},     {5, 0},     {12, 0},    {38, 0},    {-1, 0},
    };
    for (const ConstantSet set : kSets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.kind);
            World w(set);
            PrepareForBind(w, false);
            w.Put(kBodyObject + 32, static_cast<uint32_t>(c.kind));
            uint32_t models[3];
            for (uint32_t d = 0; d < 3; ++d) models[d] = w.GiveModel(kNeedle, 9 + d, 40 + d);
            w.Call(&sub_820E4140, {w.record});
            EXPECT_EQ(w.Word(w.Set(kNeedle) + 4), static_cast<uint32_t>(c.kind));
            EXPECT_EQ(w.Word(w.Set(kNeedle) + 2896), kNeedleTables + 48 * static_cast<uint32_t>(c.kind));
            EXPECT_EQ(w.Word(w.Set(kNeedle) + 8), c.entry == 0 ? 0xD16170E0u : kScene + c.entry);
            EXPECT_EQ(w.Word(w.Set(kDial) + 4), static_cast<uint32_t>(c.kind));
            const std::vector<Seen> values = w.CallsTo(kSetEntryValueAndWord);
            ASSERT_EQ(values.size(), c.entry == 0 ? 0u : 3u);
            for (uint32_t d = 0; d < values.size(); ++d) {
                EXPECT_EQ(values[d].r[0], models[d]);
                EXPECT_EQ(values[d].r[1], 40 + d);
                EXPECT_EQ(ppc_ops::DoubleToSingleBits(std::bit_cast<double>(values[d].f1)), w.Word(0x82000A30u));
            }
        }
    }
}

// The dials' configuration: presence, kind (scene entry) and style per dial.
struct DialRow {
    uint32_t present;
    uint32_t kind;
    int32_t style;
};
constexpr DialRow kDials[7] = {{1, 2, 4}, {9, 1, 1}, {0, 3, 2}, {1, 0, 3}, {7, 3, -2}, {0, 1, 0}, {1, 1, 7}};
constexpr uint32_t kKeptEntry = 0xEE000000u, kKeptCurve = 0xCC000000u;

void WriteDials(const World& w, uint32_t params, const DialRow (&dials)[7]) {
    for (uint32_t k = 0; k < 7; ++k) {
        w.Put(params + 8 + 12 * k, dials[k].present);
        w.Put(params + 12 + 12 * k, dials[k].kind);
        w.Put(params + 16 + 12 * k, static_cast<uint32_t>(dials[k].style));
    }
}

// Each present dial (not dial 1 of a kind-5 car) takes the entry of its kind
// in the record's scene, the curve of its kind and unclamped style, and one
// entry-words call on its indicator with the style clamped outside mode 0;
// the others keep their words.
void ExpectDials(const World& w, const DialRow (&dials)[7], uint32_t mode, int32_t car_kind,
                 const std::vector<uint32_t>& models, size_t first_call = 0) {
    const std::vector<Seen> words = w.CallsTo(kSetEntryWords);
    size_t call = first_call;
    for (uint32_t k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        const DialRow& d = dials[k];
        const bool bound = d.present != 0 && !(k == 1 && car_kind == 5);
        const uint32_t entry = w.Word(w.Set(kDial) + 5296 + 4 * k), curve = w.Word(w.Set(kDial) + 5328 + 4 * k);
        if (!bound) {
            EXPECT_EQ(entry, kKeptEntry + k);
            EXPECT_EQ(curve, kKeptCurve + k);
            continue;
        }
        EXPECT_EQ(entry, kOtherScene + 4864 + 20 * d.kind);
        EXPECT_EQ(curve, kDialCurves + 32 * d.kind + (d.style >= 3 ? 16 : 0));
        ASSERT_LT(call, words.size());
        EXPECT_EQ(words[call].r[0], models[k]);
        EXPECT_EQ(static_cast<int32_t>(words[call].r[1]), mode != 0 && d.style >= 3 ? 3 : d.style);
        EXPECT_EQ(words[call].r[2], 60 + k);
        ++call;
    }
    EXPECT_EQ(call, words.size());
}

std::vector<uint32_t> PrepareDials(const World& w, uint32_t mode, int32_t car_kind) {
    w.Put(kScene + 4, mode);
    w.Put(w.record + kSceneWord, kOtherScene);
    w.Put(kBodyObject + 32, static_cast<uint32_t>(car_kind));
    WriteDials(w, w.Params(), kDials);
    std::vector<uint32_t> models;
    for (uint32_t k = 0; k < 7; ++k) {
        w.Put(w.Set(kDial) + 5296 + 4 * k, kKeptEntry + k);
        w.Put(w.Set(kDial) + 5328 + 4 * k, kKeptCurve + k);
        models.push_back(w.GiveModel(kDial, kDialIndicators[k], 60 + k));
    }
    return models;
}

TEST(CockpitPanelBind, DialEntriesFollowPresenceKindAndTheStylesClampInTheRace) {
    for (const ConstantSet set : kSets) {
        for (const uint32_t mode : {0u, 1u, 2u}) {
            for (const int32_t car_kind : {12, 5}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << ", car kind " << car_kind);
                World w(set);
                PrepareForBind(w, false);
                const std::vector<uint32_t> models = PrepareDials(w, mode, car_kind);
                w.Call(&sub_820E4140, {w.record});
                ExpectDials(w, kDials, mode, car_kind, models);
            }
        }
    }
}

TEST(CockpitPanelBind, UpdateParamsCopiesRefreshesTheHooksAndTheAnchorAndRebindsTheDials) {
    for (const ConstantSet set : kSets) {
        World w(set);
        PrepareForBind(w, true);  // the hooks below come from the body all the same
        const std::vector<uint32_t> models = PrepareDials(w, 1, 12);
        w.Call(&sub_820E4140, {w.record});
        w.seen.clear();
        // New parameters: distinct words, the anchor record 3, dials 0 and
        // 2 swapped in presence.
        for (uint32_t o = 0; o < 120; o += 4) w.Put(kSource + o, 0x61000000u + o);
        DialRow dials[7];
        for (uint32_t k = 0; k < 7; ++k) dials[k] = kDials[k];
        std::swap(dials[0].present, dials[2].present);
        WriteDials(w, kSource, dials);
        w.Put(kSource + 100, 3);
        for (uint32_t k = 0; k < 7; ++k) {
            w.Put(w.Set(kDial) + 5296 + 4 * k, kKeptEntry + k);
            w.Put(w.Set(kDial) + 5328 + 4 * k, kKeptCurve + k);
        }
        w.next_hook = 0x7B000001u;
        w.Call(&sub_820E4258, {w.record, kSource});
        for (uint32_t o = 0; o < 120; o += 4) {
            EXPECT_EQ(w.Word(w.Params() + o), w.Word(kSource + o)) << o;
            EXPECT_EQ(w.Word(kObject + 28 + o), w.Word(kSource + o)) << o;
        }
        EXPECT_EQ(w.Word(w.Set(kAnchor) + 8), kOtherScene + 784 + 464 * 3);  // the record's scene
        ASSERT_EQ(w.CallsTo(kSkeletonHook).size(), 6u);
        for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(w.Word(w.Sub(k) + 452), 0x7B000001u + k) << k;
        ExpectDials(w, dials, 1, 12, models);
    }
}

TEST(CockpitPanelBind, TheSettersOfAnAbsentPanelAndUpdateParamsBeforeBindWriteOnlyTheRecord) {
    struct Case {
        const char* name;
        PPCFunc* function;
        uint32_t object;
        bool object_copy;  // the parameters reach the object's +28
    };
    const Case cases[] = {
        {"SetParams", &sub_820E38E0, kObject, true},
        // qel-fix: without the object, the record only.
        {"SetParams without the object", &sub_820E38E0, 0, false},
        {"UpdateParams without the object", &sub_820E4258, 0, false},
        // qel-fix: the sub-record words are 0 before Bind: no hook at guest 452.
        {"UpdateParams before Bind", &sub_820E4258, kObject, true},
    };
    for (const ConstantSet set : kSets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            World w(set);
            w.Put(w.record + 36, c.object);
            for (uint32_t o = 0; o < 120; o += 4) w.Put(kSource + o, 0x62000000u + o);
            w.Put(kSource + 100, 0);
            FillLowPage(w.image);
            const GuestImage before = w.image.Clone();
            w.Call(c.function, {w.record, kSource});
            for (uint32_t o = 0; o < 120; o += 4) EXPECT_EQ(w.Word(w.Params() + o), w.Word(kSource + o)) << o;
            std::vector<std::pair<uint32_t, uint32_t>> allowed{{w.record, kRecordSize}};
            if (c.object_copy) {
                allowed.push_back({kObject + 28, 120});
                EXPECT_EQ(w.Word(kObject + 28 + 60), w.Word(kSource + 60));
            }
            EXPECT_EQ(ChangedOutside(before, w.image, allowed), std::vector<uint32_t>{});
            EXPECT_TRUE(w.CallsTo(kSkeletonHook).empty());
        }
    }
}

// The panel ending at 2^32 and its object so high that sub-records 2 to 5
// wrap to the bottom of the window, where the 32-bit arithmetic puts them.
TEST(CockpitPanelBind, APanelAndObjectAtTheTopOfTheWindowBindWhereTheArithmeticWraps) {
    constexpr uint32_t kTopRecord = 0u - kRecordSize;
    constexpr uint32_t kTopObject = 0xFFFFFB00u;
    for (const ConstantSet set : kSets) {
        World w(set, kTopRecord, kTopObject);
        PrepareForBind(w, false);
        EXPECT_EQ(w.Sub(2), 0xFFFFFFD0u);
        EXPECT_EQ(w.Sub(3), 0x1A0u);
        const PPCContext out = w.Call(&sub_820E4140, {w.record});
        ExpectBound(w, out, false);
        EXPECT_EQ(w.Word(0u), kBodyObject + 4048);  // sub-record 2's +48
        EXPECT_EQ(w.Word(w.record + kSceneWord), kScene);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
