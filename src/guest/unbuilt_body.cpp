/*
 * Keeps one process-wide map from guest address to body; binding and unbinding lock it
 * exclusively, calls share the lock for the lookup alone.
 */
#include "guest/unbuilt_body.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "guest/bound_body.h"
#include "guest/unresolved_call.h"

namespace guest {
namespace {

struct Bodies {
    std::shared_mutex mutex;
    std::unordered_map<uint32_t, PPCFunc*> by_address;
};

Bodies& TheBodies() {
    static Bodies bodies;
    return bodies;
}

PPCFunc* FindBody(uint32_t address) {
    auto& bodies = TheBodies();
    // Released on return, before the body runs, so a body may itself bind or unbind without
    // deadlock.
    std::shared_lock lock(bodies.mutex);
    auto it = bodies.by_address.find(address);
    return it != bodies.by_address.end() ? it->second : nullptr;
}

}  // namespace

void CallUnbuiltBody(PPCContext& ctx, uint8_t* base, uint32_t address) {
    PPCFunc* body = FindBody(address);
    // lr is one 4-byte instruction past the call: 0x82001004 reports 0x82001000. This never
    // returns, so body is non-null below.
    if (!body) FailUnresolvedCall(static_cast<uint32_t>(ctx.lr) - 4, address);
    body(ctx, base);
}

bool CallBoundBody(PPCContext& ctx, uint8_t* base, uint32_t address) {
    PPCFunc* body = FindBody(address);
    if (!body) return false;
    body(ctx, base);
    return true;
}

void BindBody(uint32_t address, PPCFunc* body) {
    auto& bodies = TheBodies();
    std::unique_lock lock(bodies.mutex);
    // Rebinding replaces the earlier body; a null one reads as unbound.
    bodies.by_address[address] = body;
}

void UnbindBody(uint32_t address) {
    auto& bodies = TheBodies();
    std::unique_lock lock(bodies.mutex);
    bodies.by_address.erase(address);
}

}  // namespace guest
