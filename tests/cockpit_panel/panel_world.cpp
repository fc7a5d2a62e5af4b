/*
 * Builds the guest memory that the panel's binding and draw tests run against and replaces the
 * callees they reach with recorders. The constructor writes the linked records first, then binds
 * the fakes, which append to one shared list, so the order of calls across different callees is
 * kept. A test runs guest code through Call, then filters that list or compares memory images
 * taken before and after.
 */
#include "cockpit_panel/panel_world.h"

#include <bit>

#include "support/race_image.h"

namespace cockpit_panel_world {

namespace {

// f1 is kept as its bit pattern, so comparisons are exact even for a NaN or a negative zero.
Seen SeenOf(uint32_t callee, PPCContext& ctx) {
    Seen s{callee, {}, std::bit_cast<uint64_t>(ctx.f1), static_cast<uint32_t>(ctx.lr), 0, {}};
    for (int k = 0; k < 5; ++k) s.r[k] = static_cast<uint32_t>(ctx.gpr(3 + k));
    return s;
}

}  // namespace

World::World(ConstantSet set, uint32_t at, uint32_t pool_object) : constants(set), record(at), object(pool_object) {
    test_support::physics::WriteTitleConstants(image, set);
    image.Write<uint32_t>(kSceneGlobal, kScene);
    image.Write<uint32_t>(kScene + 4, 1);  // the race
    // The record as Init leaves it, linked to the body, with its object.
    image.Write<uint32_t>(record + 24, kBody);
    image.Write<uint32_t>(record + 28, kBodyObject + 3760);
    image.Write<uint32_t>(record + 32, kBodyObject + 4048);
    image.Write<uint32_t>(record + 36, object);
    image.Write<uint32_t>(record + kSceneWord, kScene);
    image.Write<uint32_t>(kBody + 24, kBodyObject);
    image.Write<uint32_t>(kBodyObject + 32, 12);  // a kind without digits
    for (uint32_t pass = 0; pass < 21; ++pass) image.Write<uint32_t>(Pass(pass) + 588, 1);

    // The callee is captured by value because the loop variable below is gone by the time the fake
    // runs.
    const auto record_only = [this](uint32_t callee) {
        fakes.BindBody(callee, [this, callee](PPCContext& ctx, uint8_t*) { seen.push_back(SeenOf(callee, ctx)); });
    };
    for (const uint32_t callee : {kBindToNode, kBindWithMatrix, kSetEntryWords, kSetEntryValueAndWord,
                                  kDrawNeedleSet, kDrawSevenDials, kObjectDraw})
        record_only(callee);
    fakes.BindBody(kReady, [this](PPCContext& ctx, uint8_t*) {
        // Recorded before r3 is overwritten, since r3 carries both the first argument and the
        // answer.
        seen.push_back(SeenOf(kReady, ctx));
        ctx.r3 = ready;
    });
    fakes.BindBody(kSkeletonHook, [this](PPCContext& ctx, uint8_t*) {
        seen.push_back(SeenOf(kSkeletonHook, ctx));
        ctx.r3 = next_hook++;
    });
    fakes.BindBody(kPartDraw, [this](PPCContext& ctx, uint8_t*) {
        Seen s = SeenOf(kPartDraw, ctx);
        // Read during the call, because a later draw may change the same model's word; a part with
        // no model keeps 0.
        const uint32_t model = image.Read<uint32_t>(static_cast<uint32_t>(ctx.r3) + 4);
        if (model != 0) s.word48 = image.Read<uint32_t>(model + 48);
        seen.push_back(s);
    });
    fakes.BindBody(kRecordNode, [this](PPCContext& ctx, uint8_t*) {
        Seen s = SeenOf(kRecordNode, ctx);
        // The matrix is copied, not just its address, so reuse of that guest memory cannot alter
        // the record.
        for (uint32_t k = 0; k < 16; ++k) s.world[k] = image.Read<uint32_t>(static_cast<uint32_t>(ctx.r5) + 4 * k);
        seen.push_back(s);
    });
}

PPCContext World::Call(PPCFunc* function, std::initializer_list<uint64_t> arguments) const {
    return test_support::race::Call(image, function, arguments);
}

// Models are handed out 0x1000 apart, so two parts never share one. The +48 word carries only the
// part index: part 3 gets 0xC0DE0003 in whichever set it lies.
uint32_t World::GiveModel(uint32_t set_offset, uint32_t i, uint32_t node) const {
    const uint32_t model = next_model;
    next_model += 0x1000u;
    image.Write<uint32_t>(PartAt(Set(set_offset), i) + 4, model);
    image.Write<uint32_t>(PartAt(Set(set_offset), i) + 228, node);
    image.Write<uint32_t>(model + 48, 0xC0DE0000u | i);
    return model;
}

std::vector<Seen> World::CallsTo(uint32_t callee) const {
    std::vector<Seen> calls;
    for (const Seen& s : seen)
        if (callee == 0 || s.callee == callee) calls.push_back(s);
    return calls;
}

std::vector<uint32_t> World::DrawnParts() const {
    std::vector<uint32_t> parts;
    for (const Seen& s : CallsTo(kPartDraw)) parts.push_back(s.r[0]);
    return parts;
}

std::vector<uint32_t> ChangedOutside(const test_support::GuestImage& before, const test_support::GuestImage& after,
                                     const std::vector<std::pair<uint32_t, uint32_t>>& allowed) {
    std::vector<uint32_t> outside;
    for (const uint32_t a : test_support::race::ChangedOffStack(before, after, 4096)) {
        bool inside = false;
        // Unsigned wrap tests both bounds at once: with start 0x100 and length 0x10, 0x10F gives
        // 0xF and is inside, while 0xFF gives 0xFFFFFFFF and is outside.
        for (const auto& [start, length] : allowed) inside = inside || a - start < length;
        if (!inside) outside.push_back(a);
    }
    return outside;
}

void FillLowPage(const test_support::GuestImage& image) {
    // Each word includes its own address, so 0x3FC holds 0xCA0003FC and a word copied from
    // elsewhere in the page shows.
    for (uint32_t a = 0; a < 1024; a += 4) image.Write<uint32_t>(a, 0xCA000000u | a);
}

}  // namespace cockpit_panel_world
