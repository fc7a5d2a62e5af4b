#include "rules_fixture.h"

#include <gtest/gtest.h>

#include "guest/indirect_call.h"
#include "qel_pch.h"
#include "records/message_tables.h"
#include "support/race_image.h"

namespace rules_test {
namespace {

namespace gc = ::game_core;
namespace mod = ::race_rules::module;
namespace fn = ::race_rules::fn;

// The handlers that keep their own code (OnFadeOut through its stand-in,
// which a case may bind a body on); every other one answers from the
// member-function invoke itself, as a recording fake: the fake pool cannot
// hold one fake per handler beside the world's.
bool IsOwnCode(uint32_t handler) {
    return handler == fn::kOnFadeOut || handler == ::race_rules::handler::kNothing;
}

}  // namespace

RulesModule::RulesModule(const RulesOptions& options)
    : race({.constants = options.constants}), image(race.image_), fakes(race.fakes_) {
    image.Write<uint32_t>(::race_tasks::kRaceProgressWord, kOldProgressWord);

    EXPECT_EQ(race.At(::race_tasks::kRaceRules), kModule);
    // Returning true ends the delegate call here; returning false lets the invoke go on to the
    // handler's code.
    race.OnDelegate([this](uint32_t handler, uint32_t, PPCContext& ctx, uint8_t* base) {
        if (handler == 0) {
            ++empty_rows;
            return true;
        }
        // Recorded before any behaviour runs, so a behaviour that changes the state does not alter
        // the state noted for its own call.
        handler_calls.push_back({handler, State(), static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4)});
        if (IsOwnCode(handler)) return false;
        const auto it = behaviours_.find(handler);
        if (it != behaviours_.end()) it->second(ctx, base);
        return true;
    });
    image.PlaceInLookupTable(fn::kOnFadeOut, &sub_82162310);
    image.PlaceInLookupTable(::race_rules::handler::kNothing, &sub_82106540);

    // Copied out because the options may be a temporary that is gone when Create is called later.
    const uint32_t created = options.created_record;
    fakes.BindBody(fn::kProgressCreate, [this, created](PPCContext&, uint8_t* base) {
        ++creates;
        guest::store_be<uint32_t>(base, ::race_tasks::kRaceProgressWord, created);
    });
    fakes.BindBody(fn::kProgressReset,
                   [this](PPCContext& ctx, uint8_t*) { resets.push_back(static_cast<uint32_t>(ctx.r3)); });

    if (options.register_module) {
        Register();
        race.FillTaskList();
    }
}

void RulesModule::Register() { test_support::race::Call(image, &sub_82169920, {kModule}); }

void RulesModule::Send(uint32_t id, uint32_t a, uint32_t b) {
    race.Post(id, a, b);
    race.Pump();
}

uint32_t RulesModule::State() const { return image.Read<uint32_t>(kModule + mod::kState); }

// Writes the word directly: no message is posted and no handler runs for the change.
void RulesModule::SetState(uint32_t state) const { image.Write<uint32_t>(kModule + mod::kState, state); }

void RulesModule::OnHandler(uint32_t handler, std::function<void(PPCContext&, uint8_t*)> behaviour) {
    // A second behaviour for the same handler replaces the first. The hook returns before this
    // lookup for the handlers that keep their own code, so one given to them is not run.
    behaviours_[handler] = std::move(behaviour);
}

void RulesModule::RunOwnCode(uint32_t handler, void (*code)(PPCContext&, uint8_t*)) {
    OnHandler(handler, [code](PPCContext& ctx, uint8_t* base) { code(ctx, base); });
}

std::vector<HandlerRan> RulesModule::HandlersRan() const {
    std::vector<HandlerRan> ran;
    for (const HandlerCall& call : handler_calls) ran.push_back({call.handler, call.state});
    return ran;
}

void RulesModule::PostFrom(PPCContext& ctx, uint8_t* base, uint32_t id) {
    gc::PostMessage(base, static_cast<uint32_t>(ctx.r4), id, 0, 0);
}

}  // namespace rules_test
