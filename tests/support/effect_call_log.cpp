/*
 * Binds fake bodies to the callees that handle effect resources; each call appends one line to the
 * caller's log, built from the argument registers and the link register. The texture and
 * surface-creating fakes also put a result in r3, while the release and free fakes only record.
 * The bodies capture the log, image, object and counters by reference, so these must outlive the
 * bindings.
 */
#include "support/effect_call_log.h"

#include <utility>

#include <fmt/format.h>

#include "records/post_effects.h"

namespace test_support::effect_calls {
namespace {

namespace fn = ::post_effects::fn;

// Keeps the low 32 bits of a 64-bit register, the width the log prints.
uint32_t U(uint64_t r) { return static_cast<uint32_t>(r); }

void LogRelease(FakeCallees& fakes, uint32_t callee, const char* what, const GuestImage& image, Log& log,
                const uint32_t& object) {
    // `object` is read at call time, so a test may set it after binding. With an object at 0x1000,
    // a release of 0x1014 logs +20.
    fakes.BindBody(callee, [&image, &log, &object, what](PPCContext& ctx, uint8_t*) {
        log.push_back(fmt::format("release {} +{} lr {:08X} table {:08X}", what, U(ctx.r3) - object, U(ctx.lr),
                                  image.Read<uint32_t>(object)));
    });
}

}  // namespace

void LogTextureGets(FakeCallees& fakes, Log& log, std::function<uint32_t(const PPCContext&)> answer) {
    fakes.BindBody(fn::kRenderTexturesGet, [&log, answer = std::move(answer)](PPCContext& ctx, uint8_t*) {
        log.push_back(fmt::format("texture {} {:08X} {} {} {} {} lr {:08X}", U(ctx.r3), U(ctx.r4), U(ctx.r5),
                                  U(ctx.r6), U(ctx.r7), U(ctx.r8), U(ctx.lr)));
        // Set after logging, because r3 still holds the slot until here and `answer` may read it
        // too.
        ctx.r3 = answer(ctx);
    });
}

void LogSurfaceCreates(FakeCallees& fakes, const GuestImage& image, Log& log, std::vector<uint32_t>& params,
                       uint32_t& created, uint32_t first) {
    fakes.BindBody(fn::kCreateSurface, [&image, &log, &params, &created, first](PPCContext& ctx, uint8_t*) {
        const uint32_t p = U(ctx.r7);
        log.push_back(fmt::format("surface {} {} {:08X} {} params {:08X} {:08X} {:08X} lr {:08X}", U(ctx.r3),
                                  U(ctx.r4), U(ctx.r5), U(ctx.r6), image.Read<uint32_t>(p),
                                  image.Read<uint32_t>(p + 4), image.Read<uint32_t>(p + 8), U(ctx.lr)));
        params.push_back(p);
        // With `first` 0x5000 and `created` at 0, the calls answer 0x5000, 0x5100 and so on. The
        // counter belongs to the caller and is not reset here.
        ctx.r3 = first + 0x100u * created++;
    });
}

void LogSurfaceReleases(FakeCallees& fakes, const GuestImage& image, Log& log, const uint32_t& object) {
    LogRelease(fakes, fn::kReleaseSurface, "surface", image, log, object);
}

void LogTextureReleases(FakeCallees& fakes, const GuestImage& image, Log& log, const uint32_t& object) {
    LogRelease(fakes, fn::kRenderTexturesRelease, "texture", image, log, object);
}

void LogFrees(FakeCallees& fakes, Log& log) {
    fakes.BindBody(fn::kFree, [&log](PPCContext& ctx, uint8_t*) {
        log.push_back(fmt::format("free {:08X} lr {:08X}", U(ctx.r3), U(ctx.lr)));
    });
}

}  // namespace test_support::effect_calls
