/*
 * Brings recorded and scripted calls to one pair of forms, LoggedCall and ExpectedCall, and
 * compares them in order. A log fills through the behaviour that CallLog::Recording returns, or
 * from FakeCallees' own recording passed through Logged. The comparison stops at the first
 * difference and answers a message for it.
 */
#include "support/call_script.h"

#include <fmt/format.h>

#include <bit>

#include "guest/byte_order.h"
#include "qel_pch.h"

namespace test_support {
namespace {

std::string Hex(uint64_t v) { return fmt::format("0x{:X}", v); }

}  // namespace

LoggedCall Logged(const RecordedCall& recorded) {
    PPCContext ctx = recorded.at_entry;
    LoggedCall call;
    call.callee = recorded.address;
    for (unsigned i = 0; i < 8; ++i) call.r[i] = static_cast<uint32_t>(ctx.gpr(3 + i));
    // Floats are kept as bit patterns, so a NaN equals itself and -0.0 differs from 0.0 when
    // compared.
    call.f = {std::bit_cast<uint64_t>(ctx.f1), std::bit_cast<uint64_t>(ctx.f2), std::bit_cast<uint64_t>(ctx.f3)};
    call.lr = static_cast<uint32_t>(ctx.lr);
    call.r1 = static_cast<uint32_t>(ctx.r1);
    return call;
}

ExpectedCall ScriptedCall::Expected() const {
    ExpectedCall call{.callee = callee, .lr = lr};
    // args[0] is r3, so {7, 9} fixes r3 and r4 and leaves r5 to r10 uncompared. At most eight fit,
    // as ExpectedCall has slots for r3 to r10 only.
    for (size_t k = 0; k < args.size(); ++k) call.R(static_cast<unsigned>(3 + k), args[k]);
    if (f1) call.F(1, std::bit_cast<uint64_t>(*f1));
    return call;
}

FakeCallees::Behaviour CallLog::Recording(uint32_t callee, FakeCallees::Behaviour then,
                                          std::vector<uint32_t> stack_offsets) {
    // The behaviour holds this log's address, so the log must stay in place while a fake bound
    // with it can still be called.
    return [this, callee, then = std::move(then), offsets = std::move(stack_offsets)](PPCContext& ctx,
                                                                                         uint8_t* base) {
        LoggedCall call;
        call.callee = callee;
        const uint64_t gprs[] = {ctx.r3, ctx.r4, ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9, ctx.r10};
        for (size_t i = 0; i < 8; ++i) call.r[i] = static_cast<uint32_t>(gprs[i]);
        call.f = {std::bit_cast<uint64_t>(ctx.f1), std::bit_cast<uint64_t>(ctx.f2), std::bit_cast<uint64_t>(ctx.f3)};
        call.lr = static_cast<uint32_t>(ctx.lr);
        call.r1 = static_cast<uint32_t>(ctx.r1);
        for (uint32_t offset : offsets)
            call.stack.emplace_back(offset, guest::load_be<uint32_t>(base, static_cast<uint32_t>(call.r1 + offset)));
        // Logged before `then` runs, so this entry comes ahead of calls that `then` makes through
        // the same log, and its changes to registers don't show here.
        calls_.push_back(std::move(call));
        if (then) then(ctx, base);
    };
}

std::vector<LoggedCall> CallLog::CallsTo(uint32_t callee) const {
    std::vector<LoggedCall> matching;
    for (const LoggedCall& call : calls_)
        if (call.callee == callee) matching.push_back(call);
    return matching;
}

std::string FirstDifferingCall(const std::vector<LoggedCall>& got, const std::vector<ExpectedCall>& want) {
    // Calls are matched by position, so one left out moves the later ones up a place and the
    // message may name the call after it.
    for (size_t i = 0; i < want.size(); ++i) {
        const ExpectedCall& w = want[i];
        const std::string where = w.step.empty() ? fmt::format("call {} ({})", i, Hex(w.callee))
                                                 : fmt::format("call {} (step \"{}\", {})", i, w.step, Hex(w.callee));
        if (i >= got.size()) return where + ": missing, " + std::to_string(got.size()) + " calls made";
        const LoggedCall& g = got[i];
        if (g.callee != w.callee) return where + ": the callee was " + Hex(g.callee);
        // An unset field passes whatever was recorded, while a field set to 0 is still compared:
        // the first test is of the optional, not its value.
        for (unsigned k = 0; k < 8; ++k)
            if (w.r[k] && *w.r[k] != g.r[k])
                return fmt::format("{}: r{} {} against {}", where, k + 3, Hex(g.r[k]), Hex(*w.r[k]));
        for (unsigned k = 0; k < 3; ++k)
            if (w.f[k] && *w.f[k] != g.f[k])
                return fmt::format("{}: f{} bits {} against {}", where, k + 1, Hex(g.f[k]), Hex(*w.f[k]));
        if (w.lr && *w.lr != g.lr) return fmt::format("{}: LR {} against {}", where, Hex(g.lr), Hex(*w.lr));
        if (w.r1 && *w.r1 != g.r1) return fmt::format("{}: r1 {} against {}", where, Hex(g.r1), Hex(*w.r1));
        // Stack words are looked up by offset, not order. One that Recording wasn't asked to keep
        // fails instead of passing unnoticed.
        for (const auto& [offset, value] : w.stack) {
            bool found = false;
            for (const auto& [o, v] : g.stack) {
                if (o != offset) continue;
                found = true;
                if (v != value)
                    return fmt::format("{}: stack word r1+{} {} against {}", where, offset, Hex(v), Hex(value));
            }
            if (!found) return fmt::format("{}: stack word r1+{} was not recorded", where, offset);
        }
    }
    // Reached only when each expected call matched, so the first extra one is at want.size(): with
    // 3 expected and 5 made, it is call 3.
    if (got.size() > want.size())
        return fmt::format("call {} ({}): one more than the {} expected", want.size(), Hex(got[want.size()].callee),
                           want.size());
    return "";
}

std::string FirstDifferingCall(const std::vector<RecordedCall>& got, const std::vector<ScriptedCall>& want) {
    std::vector<LoggedCall> logged;
    for (const RecordedCall& call : got) logged.push_back(Logged(call));
    std::vector<ExpectedCall> expected;
    for (const ScriptedCall& call : want) expected.push_back(call.Expected());
    return FirstDifferingCall(logged, expected);
}

}  // namespace test_support
