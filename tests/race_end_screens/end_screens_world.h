// The race end screens' world: the results' world (title words, the switch
// record's rule-following switch, the lookup table) with the switch record's
// clear and selection end following their rules too, recording fakes for the
// movies, the menu list's Init and the steps, and the movie slots answering
// one movie address per id.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "race_results/results_world.h"
#include "race_results_steps.h"
#include "records/race_end_screen_records.h"
#include "records/race_results.h"

namespace race_end_screens_test {

using namespace race_results_test;
namespace eu = race_end_ui;
namespace ui = race_results_steps::ui;

inline constexpr uint32_t kVirtualAlloc = 0x82295398u;
inline constexpr uint32_t kMovieSlots = test_support::kScratch + 0x8000;
// Movie m stands at 0x50000000 + 0x1000 m.
inline constexpr uint32_t MovieOf(uint32_t id) { return 0x50000000u + 0x1000u * id; }

class EndScreensWorld : public ResultsWorld {
protected:
    void SetUp() override {
        ResultsWorld::SetUp();
        fakes_.Bind(rr::callee2::kMenuListClear, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t r = static_cast<uint32_t>(ctx.r3), s = static_cast<uint32_t>(ctx.r4);
            for (uint32_t k : {0u, 4u, 8u}) SetWord(r + k, s);
            SetWord(r + ls::kTransition, kNone);
            SetWord(r + ls::kWord, kNone);
            SetWord(r + ls::kLock, 0);
        });
        fakes_.Bind(eu::callee::kClearSelection, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t r = static_cast<uint32_t>(ctx.r3);
            if (static_cast<uint32_t>(ctx.r4) == 0) return;
            if (Word(r + ls::kNext) != kNone) {
                SetWord(r + ls::kWord, 0);
                SetWord(r + ls::kTransition, Word(r + ls::kNext));
                SetWord(r + ls::kNext, kNone);
            } else {
                SetWord(r + ls::kTransition, kNone);
                SetWord(r + ls::kScreen, Word(r + ls::kTarget));
            }
            SetWord(r + ls::kLock, 0);
        });
        fakes_.Bind(ui::kFindMovie, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t id = Word(static_cast<uint32_t>(ctx.r4));
            found_.push_back(id);
            ctx.r3 = kMovieSlots + 4 * id;
            SetWord(kMovieSlots + 4 * id, MovieOf(id));
        });
        fakes_.Bind(ui::kUpdate, [this](PPCContext& ctx, uint8_t*) {
            drawn_.push_back(static_cast<uint32_t>(ctx.r3));
            ctx.r3 = busy_ > 0 ? 1 : 0;
            if (busy_ > 0) --busy_;
        });
        for (uint32_t a : {ui::kResetPose, ui::kPlayNamed, ui::kLoopLast, ui::kStopNamed}) fakes_.Bind(a);
    }

    // The first argument of each call of `address` (or register `reg`).
    std::vector<uint32_t> Args(uint32_t address, int reg = 3) const {
        std::vector<uint32_t> out;
        for (const auto& c : CallsTo(address)) out.push_back(static_cast<uint32_t>(c.at_entry.gpr(reg)));
        return out;
    }

    // The calls so far of every address, so that Since sees only later ones.
    void Mark() {
        for (uint32_t a : {ui::kResetPose, ui::kPlayNamed, ui::kLoopLast, ui::kStopNamed, rr::callee2::kMenuListClear,
                           rr::fn2::kHideRankNodes, rr::callee3::kMenuListInit, eu::fn::kSetUpTexts,
                           rr::callee::kSwitchScreen, rr::fn2::kSummaryFillTexts})
            marks_[a] = CallsTo(a).size();
    }
    std::vector<uint32_t> Since(uint32_t address, int reg = 3) const {
        std::vector<uint32_t> all = Args(address, reg);
        auto it = marks_.find(address);
        const size_t from = it == marks_.end() ? 0 : it->second;
        return std::vector<uint32_t>(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
    }

    // Binds each step of a table to a recording fake answering `answer_`.
    void FakeSteps(const uint32_t* table, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const uint32_t address = table[i];
            fakes_.Bind(address, [this, address](PPCContext& ctx, uint8_t*) {
                steps_.push_back({address, static_cast<uint32_t>(ctx.r3)});
                ctx.r3 = step_answer_;
            });
        }
    }

    struct StepCall {
        uint32_t address, start;
        bool operator==(const StepCall&) const = default;
    };

    std::map<uint32_t, size_t> marks_;
    std::vector<uint32_t> found_, drawn_;
    std::vector<StepCall> steps_;
    uint32_t busy_ = 0, step_answer_ = 0;
};

}  // namespace race_end_screens_test
