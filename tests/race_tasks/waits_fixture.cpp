/*
 * Sets up a race rules module in which the listed handler addresses run their real code and the
 * callees those handlers reach are recording fakes, then drives it one message at a time. Send
 * pumps a message into a handler, whose calls to the fakes land in callee_calls, while the ids the
 * pump delivered are appended to posted. Neither list is emptied here, so a test clears them
 * before the step whose calls or messages it wants to compare exactly.
 */
#include "waits_fixture.h"

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/overlay_quads.h"
#include "records/race_rules.h"
#include "support/race_image.h"

namespace waits_test {
namespace {

namespace h = ::race_rules::handler;
namespace oq = ::overlay_quads;

struct OwnHandler {
    uint32_t address;
    PPCFunc* code;
};

// The handlers that run their own code here (the empty function runs its
// own in every rules module).
const OwnHandler kOwn[] = {
    {h::kOnFadeInFree, &sub_82163398},      {h::kOnFadeInAttract, &sub_821633F0},
    {h::kOnFadeOutToStart, &sub_821632C8},  {h::kOnShowTransition, &sub_82163328},
    {h::kOnResetPhase, &sub_82163348},      {h::kOnResetPhaseShowTransition, &sub_82163358},
    {h::kOnFadeOutToEnd, &sub_821633C8},    {h::kOnStartAi, &sub_821643B0},
    {h::kUpdateAwaitFadeEnd, &sub_82168F50}, {h::kUpdateAwaitOpaque, &sub_821665F0},
    {h::kUpdateStartLoad, &sub_821672F0},   {h::kUpdateReturnLoad, &sub_82167BE0},
    {h::kUpdateRetryLoad, &sub_821683A8},   {h::kUpdateAttract, &sub_82169030},
    {h::kUpdateStageEntry, &sub_82168910},   {h::kUpdateStageLoad, &sub_82166B40},
};

// Only the fades are checked for r7. For other callees it is noted as 0, so that comparing whole
// CalleeCall values does not depend on whatever the register held.
bool IsFade(const std::string& name) { return name == "Set" || name == "SetToColor"; }

}  // namespace

WaitsModule::WaitsModule(ConstantSet constants) : RulesModule({.constants = constants}) {
    for (const OwnHandler& own : kOwn) RunOwnCode(own.address, own.code);
    FakeCallee(0x8209D038u, "Set", true);  // OverlayQuads::Set
    FakeCallee(::race_rules::fn::kSetToColor, "SetToColor", true);
    FakeCallee(0x8209D7B0u, "QueueCount", true);  // Archive::QueueCount
    FakeCallee(0x8213A8B0u, "StartRanked", true);  // AiDrivers::StartRanked
    // A handler itself, but faked as a callee so that its call shows in order among the fades and
    // the transition calls.
    FakeCallee(h::kOnSetUpStage, "OnSetUpStage", true);
    FakeCallee(0x82247898u, "TransitionUpdate", false);
    FakeCallee(0x822478D0u, "TransitionShow", false);
    FakeCallee(0x82247A60u, "TransitionClose", false);
}

void WaitsModule::FakeCallee(uint32_t address, std::string name, bool built,
                             std::function<void(PPCContext&, uint8_t*)> answer) {
    auto behaviour = [this, name, answer](PPCContext& ctx, uint8_t* base) {
        // Noted before r3 is overwritten with an answer, so the entry holds the caller's
        // arguments.
        callee_calls.push_back({name, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                                static_cast<uint32_t>(ctx.r5), IsFade(name) ? static_cast<uint32_t>(ctx.r7) : 0u});
        if (name == "QueueCount") ctx.r3 = queued;
        if (name == "OnSetUpStage" && fakes_set_up) fakes_set_up();
        // Runs last, so a case's own answer can replace the r3 set above.
        if (answer) answer(ctx, base);
    };
    if (built)
        fakes.BindBody(address, behaviour);
    else
        fakes.Bind(address, behaviour), fakes.BindBody(address, behaviour);
}

void WaitsModule::Send(uint32_t id) {
    // DeliveredIds covers earlier pumps too, so the count taken here marks where this pump's ids
    // begin. A tick whose handler posts 49 adds 0 and then 49.
    const size_t seen = race.DeliveredIds().size();
    RulesModule::Send(id);
    const std::vector<uint32_t> ids = race.DeliveredIds();
    posted.insert(posted.end(), ids.begin() + static_cast<std::ptrdiff_t>(seen), ids.end());
}

void WaitsModule::SetFade(uint32_t alpha, uint32_t fall, uint32_t rise) const {
    SetWord(oq::kAlpha, alpha);
    SetWord(oq::kFallCounter, fall);
    SetWord(oq::kRiseCounter, rise);
}

std::vector<std::string> WaitsModule::CalleeNames() const {
    std::vector<std::string> names;
    for (const CalleeCall& call : callee_calls) names.push_back(call.name);
    return names;
}

size_t WarningLines(const std::string& log, const std::string& text) {
    size_t n = 0, start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        // A last line without a newline still counts: it ends at the log's size, and start then
        // passes the end and stops the loop.
        if (end == std::string::npos) end = log.size();
        const std::string line = log.substr(start, end - start);
        if (line.find("[warning] [qel]") != std::string::npos && line.find(text) != std::string::npos) ++n;
        start = end + 1;
    }
    return n;
}

}  // namespace waits_test
