/*
 * Prepares a guest image where a reset recorder finds a list and a renderer, and logs each
 * hand-over that reaches the fake. Entry makes the starting registers, RunForm runs a function
 * from them on image_ with the switch on or off, and the fake appends to calls_. ExpectSlots and
 * ExpectUntouched then check the memory, while CallsOn and CallsByImage sort the log by image.
 */
#include "recorders_fixture.h"

#include <fmt/format.h>

#include <algorithm>

#include "guest/fp_mode.h"
#include "support/scoped_switch.h"
#include "ui_movie_recorder_reports.h"
#include "ui_movies/flags.h"
#include "ui_movies/override_table.h"

namespace ui_movie_recorders_test {

std::string Describe(const HandOverCall& call) {
    return fmt::format(
        "renderer {:08X} head {:08X} key {} depth {:08X} from {:08X} frame {:08X} r31 {:016X} r30 {:016X} r29 "
        "{:016X} r28 {:016X}",
        call.renderer, call.head, call.key, call.depth_bits, call.from, call.frame, call.held[0], call.held[1],
        call.held[2], call.held[3]);
}

RecorderImage::RecorderImage(ConstantSet set) : set_(set), fakes_(image_) {
    test_support::physics::WriteTitleConstants(image_, set);
    PlaceList(kList, kStorage, kCapacity, kCapacity);
    image_.Write<uint32_t>(rr::kRendererWord, kRenderer);
    image_.Write<uint32_t>(rr::kListWord, kList);
    image_.Write<uint32_t>(kRenderer, kTable);
    image_.Write<uint32_t>(kTable + 4 * rr::kHandOverSlot, kHandOver);
    // The fake holds `this`, so it logs to the object at the address where it was constructed.
    fakes_.Bind(kHandOver, [this](PPCContext& ctx, uint8_t* base) {
        calls_.push_back({base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                          static_cast<uint32_t>(ctx.r5), std::bit_cast<uint32_t>(static_cast<float>(ctx.f1)),
                          static_cast<uint32_t>(ctx.lr), static_cast<uint32_t>(ctx.r1),
                          {ctx.r31, ctx.r30, ctx.r29, ctx.r28}});
        // The count includes the call just logged, hence the minus one below: an image's first
        // hand-over is call 0.
        const size_t on_this = static_cast<size_t>(
            std::count_if(calls_.begin(), calls_.end(), [base](const HandOverCall& c) { return c.base == base; }));
        if (on_hand_over_) on_hand_over_(ctx, base, on_this - 1);
        ctx.r3 = 0x0BADCAFEu;  // what the operation leaves, which the recorders do not read
    });
    ui_movie_recorder_reports::ResetForTest();
}

void RecorderImage::PlaceList(uint32_t list, uint32_t storage, uint32_t capacity, uint32_t free) const {
    for (uint32_t at = 0; at < 2 * capacity * cl::kSlotSize; at += 4) image_.Write<uint32_t>(storage + at, kPattern);
    test_support::WriteCommandList(image_, list, {storage, capacity, 0});
    // Comes last because SetFree reads the capacity back from the list.
    SetFree(free, list);
}

void RecorderImage::SetFree(uint32_t free, uint32_t list) const {
    // `free` must not exceed the capacity, or the used count wraps. Capacity 64 with 3 free gives
    // 61 used.
    image_.Write<uint32_t>(list + cl::kUsed, image_.Read<uint32_t>(list + cl::kCapacity) - free);
}

PPCContext RecorderImage::Entry(uint32_t r3, uint32_t r4) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kGarbage | r3;
    ctx.r4 = kGarbage | r4;
    ctx.f1 = -6.5;
    ctx.fp_control |= guest::kFlushBits;
    ctx.lr = kCallerReturn;
    // Gives each register its own value, such as 0x432100001C1C1C1C for r28, so the log shows
    // which ones still hold the caller's.
    for (unsigned k = 28; k < 32; ++k) ctx.gpr(k) = kCallerRegisters | (k * 0x01010101u);
    return ctx;
}

std::vector<HandOverCall> RecorderImage::CallsOn(const uint8_t* base) const {
    std::vector<HandOverCall> out;
    for (const HandOverCall& call : calls_)
        if (call.base == base) out.push_back(call);
    return out;
}

std::vector<std::vector<HandOverCall>> RecorderImage::CallsByImage() const {
    std::vector<const uint8_t*> bases;
    // First-seen order doesn't depend on host addresses, and comparing calls ignores `base`, so
    // two images' logs can be compared directly.
    for (const HandOverCall& call : calls_)
        if (std::find(bases.begin(), bases.end(), call.base) == bases.end()) bases.push_back(call.base);
    std::vector<std::vector<HandOverCall>> out;
    for (const uint8_t* base : bases) out.push_back(CallsOn(base));
    return out;
}

PPCContext RecorderImage::RunForm(PPCFunc* function, bool native, const PPCContext& entry) const {
    test_support::ScopedSwitch form(FLAGS_native_ui_movies_storage_(), native);
    // Works on a copy, so one entry context can start both forms.
    PPCContext ctx = entry;
    function(ctx, image_.base());
    return ctx;
}

void RecorderImage::ExpectSlots(uint32_t at, const Slot* golden, size_t count, const std::string& what) const {
    for (size_t s = 0; s < count; ++s)
        for (uint32_t w = 0; w < 4; ++w) {
            const uint32_t address = at + static_cast<uint32_t>(16 * s + 4 * w);
            // A mismatch doesn't stop the loop, so one run reports each wrong word.
            EXPECT_EQ(Word(address), golden[s][w]) << fmt::format("{} slot {} word {} at {:08X}", what, s, w, address);
        }
}

void RecorderImage::ExpectUntouched(uint32_t at, uint32_t slots, const std::string& what) const {
    for (uint32_t w = 0; w < 4 * slots; ++w)
        EXPECT_EQ(Word(at + 4 * w), kPattern) << fmt::format("{}: word at {:08X}", what, at + 4 * w);
}

}  // namespace ui_movie_recorders_test
