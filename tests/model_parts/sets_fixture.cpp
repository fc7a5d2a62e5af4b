/*
 * Prepares a guest image with one constant set and the name tables, and logs the calls that guest
 * functions make while a test runs them on it. The constructor fakes the posing and value calls;
 * RecordPartCalls later marks a place in the log and puts forwarding bodies before the part
 * routines, and PartCalls reads from that mark on. ChangedOutside uses none of this state and
 * compares two images.
 */
#include "model_parts/sets_fixture.h"

#include "model_parts/sets_names.h"
#include "support/race_image.h"

// The part routines as built, behind the suite's stand-ins (stand_ins.cpp).
extern "C" void __real_sub_820CEA08(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_820CE900(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_820CE8D8(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_820CEB30(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real_sub_820D02D0(PPCContext& __restrict ctx, uint8_t* base);

namespace part_sets_test {

World::World(ConstantSet constants) : set(constants) {
    test_support::physics::WriteTitleConstants(image, set);
    WriteNameTables(image);
    for (const uint32_t call : kPosingCalls) fakes.BindBody(call);
    fakes.BindBody(kSetEntryValueAndWord);
}

PPCContext World::Call(PPCFunc* function, std::initializer_list<uint64_t> arguments) const {
    return test_support::race::Call(image, function, arguments);
}

void World::Fill(uint32_t at, uint32_t size, uint8_t byte) const {
    for (uint32_t k = 0; k < size; ++k) image.Write<uint8_t>(at + k, byte);
}

void World::RecordPartCalls() {
    // Leaves out calls logged earlier, such as the value calls a slot-7 initialiser makes before
    // its binder is tested.
    first_part_call = fakes.Calls().size();
    // The body holds this World's address, so the World must stay in place afterwards. on_reset is
    // looked up at each reset and may be set later.
    fakes.BindBody(kReset, [this](PPCContext& ctx, uint8_t* base) {
        if (on_reset) on_reset(static_cast<uint32_t>(ctx.r3));
        __real_sub_820CEA08(ctx, base);
    });
    fakes.BindBody(kSetName, [](PPCContext& ctx, uint8_t* base) { __real_sub_820CE900(ctx, base); });
    fakes.BindBody(kSetName2, [](PPCContext& ctx, uint8_t* base) { __real_sub_820CE8D8(ctx, base); });
    fakes.BindBody(kBindToNode, [](PPCContext& ctx, uint8_t* base) { __real_sub_820CEB30(ctx, base); });
    fakes.BindBody(kBindToNodeWithMatrix, [](PPCContext& ctx, uint8_t* base) { __real_sub_820D02D0(ctx, base); });
}

std::vector<test_support::RecordedCall> World::PartCalls() const {
    std::vector<test_support::RecordedCall> calls;
    const std::vector<test_support::RecordedCall> all = fakes.Calls();
    for (size_t k = first_part_call; k < all.size(); ++k) {
        const test_support::RecordedCall& call = all[k];
        bool posing = false;
        for (const uint32_t p : kPosingCalls) posing = posing || call.address == p;
        if (!posing) calls.push_back(call);
    }
    return calls;
}

std::vector<uint32_t> ChangedOutside(const test_support::GuestImage& before, const test_support::GuestImage& after,
                                     uint32_t at, uint32_t size,
                                     const std::vector<std::pair<uint32_t, uint32_t>>& allowed) {
    std::vector<uint32_t> changed;
    // Steps by whole words, so size must be a multiple of 4.
    for (uint32_t o = 0; o < size; o += 4) {
        const uint32_t a = at + o;
        if (before.Read<uint32_t>(a) == after.Read<uint32_t>(a)) continue;
        bool inside = false;
        // Unsigned subtraction checks both ends at once: for start 0x100 and length 4, 0xFC wraps
        // to 0xFFFFFFFC and 0x104 gives 4, both outside.
        for (const auto& [start, length] : allowed) inside = inside || (a - start < length);
        if (!inside) changed.push_back(a);
    }
    return changed;
}

}  // namespace part_sets_test
