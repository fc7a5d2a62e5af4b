#include "frame_pacing/pass_facts.h"

#include <atomic>

namespace frame_pacing {
namespace {

struct PassFacts {
    std::atomic<uint64_t> logic{0};
    std::atomic<uint64_t> render_only{0};
    std::atomic<bool> current_render_only{false};
    std::atomic<bool> in_race{false};
};

PassFacts& Facts() {
    static PassFacts facts;
    return facts;
}

}  // namespace

void GameMessages_SetRenderOnlyPass(bool render_only) {
    PassFacts& facts = Facts();
    (render_only ? facts.render_only : facts.logic).fetch_add(1, std::memory_order_relaxed);
    facts.current_render_only.store(render_only, std::memory_order_relaxed);
}

bool GameMessages_IsRenderOnlyPass() { return Facts().current_render_only.load(std::memory_order_relaxed); }

void GameMessages_PassCounts(uint64_t& logic, uint64_t& render_only) {
    logic = Facts().logic.load(std::memory_order_relaxed);
    render_only = Facts().render_only.load(std::memory_order_relaxed);
}

uint64_t GameMessages_PassNumber() {
    uint64_t logic = 0, render_only = 0;
    GameMessages_PassCounts(logic, render_only);
    return logic + render_only;
}

bool GameMessages_InRace() { return Facts().in_race.load(std::memory_order_relaxed); }

void GameMessages_SetInRace(bool in_race) { Facts().in_race.store(in_race, std::memory_order_relaxed); }

void ResetPassFactsForTesting() {
    PassFacts& facts = Facts();
    facts.logic.store(0, std::memory_order_relaxed);
    facts.render_only.store(0, std::memory_order_relaxed);
    facts.current_render_only.store(false, std::memory_order_relaxed);
    facts.in_race.store(false, std::memory_order_relaxed);
}

}  // namespace frame_pacing
