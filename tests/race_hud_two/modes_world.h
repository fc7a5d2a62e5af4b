// The HUD world with a race-side record for the panel's modes, recording
// fakes for the steps the modes call by address, and the sound object whose
// slot 14 answers whether a cue plays.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "../race_hud_one/hud_world.h"
#include "records/race_hud_modes.h"

namespace race_hud_test {

namespace rm = race_hud_modes;

inline constexpr uint32_t kSide = test_support::kScratch + 0x10000;
inline constexpr uint32_t kSaveData = test_support::kScratch + 0x30000;
inline constexpr uint32_t kItems = test_support::kScratch + 0x38000;
inline constexpr uint32_t kItemBytes = 64;
inline constexpr uint32_t kSoundObject = test_support::kScratch + 0x3F000;
inline constexpr uint32_t kSoundTable = kSoundObject + 0x100;
inline constexpr uint32_t kIsCuePlaying = 0x82118B58u;
inline constexpr uint32_t kRaceState = test_support::kScratch + 0x50000;  // the record at 0x826D82E8

class ModesWorld : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        PlacePanelMovies();
        SetWord(kPanel + rh::panel::kRaceSide, kSide);
        SetWord(rm::sound::kObject, kSoundObject);
        SetWord(kSoundObject, kSoundTable);
        SetWord(kSoundTable + 4 * rm::sound::kSlotIsCuePlaying, kIsCuePlaying);
        namespace f = rm::fn;
        for (uint32_t a : {f::kShowRecordingRoom, f::kSetItemName, f::kStop, f::kLoop, f::kMoveNamed})
            fakes_.BindBody(a);
        fakes_.BindBody(f::kShowMessage);
        fakes_.BindBody(f::kRecordingHasRoom, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = room_; });
        fakes_.BindBody(f::kSaveData, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kSaveData; });
        fakes_.BindBody(f::kItem, [](PPCContext& ctx, uint8_t*) {
            ctx.r3 = kItems + kItemBytes * (static_cast<uint32_t>(ctx.r3) & 0xFFu);
        });
        fakes_.BindBody(f::kRacerHasContact, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = contact_.count(static_cast<uint32_t>(ctx.r4)) ? 1 : 0;
        });
        fakes_.Bind(kIsCuePlaying, [this](PPCContext& ctx, uint8_t*) {
            asked_.push_back({Word(static_cast<uint32_t>(ctx.r4)), Word(static_cast<uint32_t>(ctx.r5))});
            ctx.r3 = cue_answer_;
        });
    }

    uint32_t Movie10() const { return MovieOf(10); }
    uint32_t Racer(uint32_t t, uint32_t offset) const { return kSide + rm::side::kRacerBytes * t + offset; }
    // Row i of movie 10 with its parts from field `first`.
    void MakeRow(uint32_t i, uint32_t first) { SetWord(Node(Movie10(), -1, i + 1) + rh::node::kFirstChild, first); }
    uint32_t Part(uint32_t first, uint32_t k) { return Node(Movie10(), -1, first + k); }
    uint32_t Bar(uint32_t i) const { return kPanel + rh::panel::kBars + rh::bar::kBytes * i; }

    // The calls since the last ClearCalls, all or of one address.
    void ClearCalls() { mark_ = fakes_.Calls().size(); }
    std::vector<test_support::RecordedCall> Since() const {
        const auto all = fakes_.Calls();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(mark_, all.size())), all.end()};
    }
    std::vector<test_support::RecordedCall> CallsTo(uint32_t address) const {
        std::vector<test_support::RecordedCall> out;
        for (const auto& c : Since())
            if (c.address == address) out.push_back(c);
        return out;
    }
    // (r3, r4, r5) of every call to the address.
    std::vector<std::array<uint32_t, 3>> Args3(uint32_t address) const {
        std::vector<std::array<uint32_t, 3>> out;
        for (const auto& c : CallsTo(address))
            out.push_back({static_cast<uint32_t>(c.at_entry.r3), static_cast<uint32_t>(c.at_entry.r4),
                           static_cast<uint32_t>(c.at_entry.r5)});
        return out;
    }

    size_t mark_ = 0;
    uint32_t room_ = 1;
    uint32_t cue_answer_ = 0;
    std::set<uint32_t> contact_;
    std::vector<std::pair<uint32_t, uint32_t>> asked_;  // (bank slot, cue) of each IsCuePlaying
};

}  // namespace race_hud_test
