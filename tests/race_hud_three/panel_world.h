// The HUD world of the panel's own operations: the panel's movies placed,
// the car's vehicle and car entry, save slot 0's block, the data tables'
// items, the sound object whose slot 14 answers whether sound 10 plays, and
// recording fakes for every movie call, so that a case reads the calls in
// the order they came and compares them with a host model's list.
#pragma once

#include <string>
#include <vector>

#include "../race_hud_one/hud_world.h"
#include "records/race_hud_panel.h"

namespace race_hud_test {

namespace hp = race_hud_panel;

inline constexpr uint32_t kVehicle = test_support::kScratch + 0x20000;
inline constexpr uint32_t kCarEntry = test_support::kScratch + 0x24000;
inline constexpr uint32_t kSave = test_support::kScratch + 0x40000;  // slot 0's block (129,400 bytes)
inline constexpr uint32_t kTables = test_support::kScratch + 0x68000;
inline constexpr uint32_t kItemRecords = test_support::kScratch + 0x70000;
inline constexpr uint32_t kSoundObject3 = test_support::kScratch + 0x6F000;
inline constexpr uint32_t kIsPlaying = 0x82118B58u;  // slot 14's function, a mark of the sound object's table
inline constexpr uint32_t kRaceData = test_support::kScratch + 0x400000;  // 670,456 bytes and more
inline constexpr uint32_t kNone = 0xFFFFFFFFu;  // no item, no zone, no icon

// One recorded movie or step call: the address and the argument registers
// the callee reads, from r3.
struct Call {
    uint32_t address;
    std::vector<uint32_t> r;
    bool operator==(const Call&) const = default;
};
inline void PrintTo(const Call& c, std::ostream* os) {
    *os << std::hex << c.address << "(";
    for (uint32_t v : c.r) *os << v << ",";
    *os << ")";
}
// How many argument registers each callee reads.
inline size_t ArgCount(uint32_t address) {
    namespace f = race_hud_panel::fn;
    switch (address) {
        case f::kPlay: return 7;
        case f::kPlayNamed: return 6;
        case f::kSetText: case f::kSetItemName: case f::kSetTextShiftJis: return 4;
        case f::kStop: case f::kLoop: case f::kMoveNamed: case f::kClearText: case f::kSetNodeText: case f::kRowStep:
            return 3;
        case callee::kFindNode: return 3;
        case callee::kIsInside: return 2;
        case f::kStopNamed: case f::kUpdate: case f::kLapRow: case f::kLapTotal: return 2;
        default: return 1;
    }
}

class PanelWorld : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        PlacePanelMovies();
        SetWord(kPanel + rh::panel::kVehicle, kVehicle);
        SetWord(kVehicle + rh::readouts::kCarEntry, kCarEntry);
        SetWord(race_hud_modes::sound::kObject, kSoundObject3);
        SetWord(kSoundObject3, kSoundObject3 + 0x100);
        SetWord(kSoundObject3 + 0x100 + 4 * race_hud_modes::sound::kSlotIsCuePlaying, kIsPlaying);
        SetWord(hp::item::kTables, kTables);
        SetWord(kTables + hp::item::kItemCount, kItemCount);
        SetWord(rh::setup::kRaceData, kRaceData);
        namespace f = hp::fn;
        for (uint32_t a : {f::kStop, f::kLoop, f::kMoveNamed, f::kDrawTarget, f::kSetItemName, f::kSetNodeText,
                           f::kSetTextShiftJis, f::kStopAll, f::kLapReset, f::kLapTotal, f::kRowStep, f::kLapRow,
                           f::kSetUpMode0, f::kRacerRecords})
            fakes_.BindBody(a);
        fakes_.BindBody(f::kSaveData, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kSave; });
        fakes_.BindBody(f::kItem, [](PPCContext& ctx, uint8_t*) {
            ctx.r3 = kItemRecords + kItemBytes * (static_cast<uint32_t>(ctx.r3) & 0x3FFu);
        });
        fakes_.Bind(kIsPlaying, [this](PPCContext& ctx, uint8_t*) {
            asked_.push_back({Word(static_cast<uint32_t>(ctx.r4)), Word(static_cast<uint32_t>(ctx.r5))});
            ctx.r3 = playing_ ? 0xFFFFFF01u : 0xFFFFFF00u;  // only the low byte is the answer
        });
    }

    uint32_t Movie(uint32_t id) const { return MovieOf(id); }
    uint32_t P(uint32_t offset) const { return kPanel + offset; }
    uint32_t Visible(uint32_t movie, int32_t item, uint32_t field) {
        return Word(Node(movie, item, field) + rh::node::kVisible);
    }
    uint32_t Picture(uint32_t movie, int32_t item, uint32_t field) {
        return Word(Node(movie, item, field) + rh::node::kPicture);
    }

    // The calls of these addresses since the last Mark, in order.
    void Mark() { mark_ = fakes_.Calls().size(); }
    std::vector<Call> Calls(std::initializer_list<uint32_t> of) const {
        const auto all = fakes_.Calls();
        std::vector<Call> out;
        for (size_t i = mark_; i < all.size(); ++i) {
            bool wanted = false;
            for (uint32_t a : of) wanted = wanted || all[i].address == a;
            if (!wanted) continue;
            const PPCContext& c = all[i].at_entry;
            const uint64_t regs[] = {c.r3, c.r4, c.r5, c.r6, c.r7, c.r8, c.r9};
            Call call{all[i].address, {}};
            for (size_t k = 0; k < ArgCount(call.address); ++k) call.r.push_back(static_cast<uint32_t>(regs[k]));
            out.push_back(call);
        }
        return out;
    }

    static constexpr uint32_t kItemBytes = 64;
    static constexpr uint32_t kItemCount = 300;
    size_t mark_ = 0;
    bool playing_ = false;
    std::vector<std::pair<uint32_t, uint32_t>> asked_;  // the slot and sound words of each ask
};


}  // namespace race_hud_test
