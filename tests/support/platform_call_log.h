// The calls that recording stand-ins of platform functions received, in the
// order they came: each the guest address called and its arguments (the
// integer argument registers from r3, then the floating ones from f1, as raw
// 64-bit words).
#pragma once

#include <bit>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <utility>
#include <vector>

#include "kivo/ppc_context.h"
#include "support/fake_callees.h"

namespace test_support {

struct PlatformCall {
    uint32_t address;
    std::vector<uint64_t> arguments;
    bool operator==(const PlatformCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const PlatformCall& call) {
    out << "0x" << std::hex << call.address << "(";
    for (size_t i = 0; i < call.arguments.size(); ++i) out << (i ? ", 0x" : "0x") << call.arguments[i];
    return out << ")" << std::dec;
}

class PlatformCallLog {
public:
    void Append(uint32_t address, std::vector<uint64_t> arguments) {
        std::lock_guard lock(mutex_);
        calls_.push_back({address, std::move(arguments)});
    }

    // A stand-in's behaviour that appends (address, r3 .. the `integers`-th
    // argument register, f1 .. the `floats`-th) and then runs `then`, if any.
    FakeCallees::Behaviour Recording(uint32_t address, int integers, int floats = 0, FakeCallees::Behaviour then = {}) {
        return [this, address, integers, floats, then](PPCContext& ctx, uint8_t* base) {
            const uint64_t gprs[] = {ctx.r3, ctx.r4, ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9, ctx.r10};
            const double fprs[] = {ctx.f1, ctx.f2, ctx.f3, ctx.f4, ctx.f5, ctx.f6, ctx.f7, ctx.f8};
            std::vector<uint64_t> arguments(gprs, gprs + integers);
            for (int i = 0; i < floats; ++i) arguments.push_back(std::bit_cast<uint64_t>(fprs[i]));
            Append(address, std::move(arguments));
            if (then) then(ctx, base);
        };
    }

    std::vector<PlatformCall> Calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<PlatformCall> CallsTo(uint32_t address) const {
        std::lock_guard lock(mutex_);
        std::vector<PlatformCall> matching;
        for (const PlatformCall& call : calls_) {
            if (call.address == address) matching.push_back(call);
        }
        return matching;
    }

private:
    mutable std::mutex mutex_;
    std::vector<PlatformCall> calls_;
};

}  // namespace test_support
