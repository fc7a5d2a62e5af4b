// The race rules module of the shared rules fixture with the roaming start,
// the roam tick and the challenge set-up running their translated code, on a
// small race: three racer slots whose racer keys are not their slot numbers
// (slot s: key kKeys[s], vehicle s), their car entries' item ids, and a
// vehicle table. The route's slice test answers per vehicle; the free roam
// tick, the empty routine, the item set-up, the item run count and the
// progress conditions' item answer are recording fakes; the stage list's
// reset and writers run as built.
#pragma once

#include <cstdint>
#include <vector>

#include "qel_pch.h"
#include "records/race_data.h"
#include "records/race_object.h"
#include "records/race_rules.h"
#include "records/vehicle.h"
#include "rules_fixture.h"
#include "support/guest_image.h"
#include "support/race_image.h"

namespace challenge_test {

using rules_test::kModule;
namespace rd = ::race_data;
namespace ro = ::race_object;
namespace re = ::racer_entry;

inline constexpr uint32_t kRace = test_support::kScratch;
inline constexpr uint32_t kVehicles = test_support::kScratch + 0x100000;
inline constexpr uint32_t kVehicleSize = 6272;
inline constexpr uint32_t kSlots = 3;
inline constexpr uint32_t kKeys[kSlots] = {2, 0, 1};
inline constexpr uint32_t kRouteRecord = 0x826C5B10u;
inline constexpr uint32_t kEmptyRoutine = 0x82106540u;
inline constexpr uint32_t kFreeRoam = 0x82166658u;
inline constexpr uint32_t kSliceTest = 0x820F8DE8u;
inline constexpr uint32_t kSetUpFromItem = 0x82112DB0u;
inline constexpr uint32_t kEntry76Clear = 0x820FF558u;
inline constexpr uint32_t kEvaluateItem = 0x821435C8u;
inline constexpr uint32_t kCountItemRun = 0x821116E0u;  // SaveData::CountItemRun

// One call of a fake: which, r3 to r6.
struct Call {
    uint32_t function;
    uint32_t r3, r4, r5, r6;
    bool operator==(const Call&) const = default;
};

struct ChallengeModule : rules_test::RulesModule {
    ChallengeModule() {
        Run(::race_rules::handler::kUpdateFreeStart, &sub_82168B80);
        Run(::race_rules::handler::kUpdateRoam, &sub_82169290);
        // The stage list's reset clears its rank table through Entry76::Clear,
        // a call the title makes through its function table.
        image.PlaceInLookupTable(kEntry76Clear, &sub_820FF558);
        image.Write<uint32_t>(ro::kPointer, kRace);
        image.Write<uint32_t>(vehicles::kTableWord, kVehicles);
        image.Write<uint32_t>(kRace + ro::kRacerCount, kSlots);
        for (uint32_t s = 0; s < kSlots; ++s) {
            const uint32_t entry = kRace + ro::kEntries + re::kSize * s;
            image.Write<uint32_t>(kRace + ro::kActive + 4 * s, entry);
            image.Write<uint32_t>(entry + re::kVehicle, s);
            image.Write<uint32_t>(entry + re::kCarEntry, kKeys[s]);
            image.Write<uint32_t>(Vehicle(s) + vehicles::record::kCarFlags, 0);
        }
        for (uint32_t a : {kEmptyRoutine, kFreeRoam, kSetUpFromItem, kCountItemRun}) Record(a, true);
        Record(kEvaluateItem, true);
        fakes.BindBody(kSliceTest, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t r4 = static_cast<uint32_t>(ctx.r4);
            calls.push_back({kSliceTest, static_cast<uint32_t>(ctx.r3), r4, 0, 0});
            const uint32_t v = (r4 - kVehicles) / kVehicleSize;
            ctx.r3 = v < on_tested_slice.size() ? on_tested_slice[v] : 0;
        });
    }
    static uint32_t Vehicle(uint32_t v) { return kVehicles + kVehicleSize * v; }
    void Run(uint32_t handler, void (*code)(PPCContext&, uint8_t*)) {
        OnHandler(handler, [code](PPCContext& ctx, uint8_t* base) { code(ctx, base); });
    }
    void Record(uint32_t address, bool built) {
        auto behaviour = [this, address](PPCContext& ctx, uint8_t*) {
            calls.push_back({address, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                             static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6)});
            links.push_back(static_cast<uint32_t>(ctx.lr));
            if (address == kEvaluateItem) ctx.r3 = item_open;
        };
        if (built)
            fakes.BindBody(address, behaviour);
        else
            fakes.Bind(address, behaviour), fakes.BindBody(address, behaviour);
    }
    void SetFlags(uint32_t v, uint32_t flags) const {
        image.Write<uint32_t>(Vehicle(v) + vehicles::record::kCarFlags, flags);
    }
    uint32_t CarEntry(uint32_t key) const { return test_support::race::CarEntry(key); }
    std::vector<uint32_t> Called() const {
        std::vector<uint32_t> f;
        for (const Call& c : calls) f.push_back(c.function);
        return f;
    }

    std::vector<Call> calls;
    std::vector<uint32_t> links;            // the link register at each recorded call, in order
    std::vector<uint32_t> on_tested_slice;  // SliceTest's answer for vehicle v
    uint32_t item_open = 0;                 // EvaluateItem's answer
};

}  // namespace challenge_test
