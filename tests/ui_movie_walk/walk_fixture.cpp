/*
 * Runs a guest function on a fresh register context and records what it asks of its faked callees.
 * The fakes bound by RecordQuadBuilders and AllocateFrom append to the fixture's own lists, so
 * they have to be bound before the Run that reaches them. Nothing here empties those lists between
 * runs.
 */
#include "walk_fixture.h"

#include <bit>

#include "support/constant_set_name.h"

namespace ui_movie_walk_test {

WalkTest::WalkTest() { test_support::physics::WriteTitleConstants(image_, GetParam()); }

uint32_t WalkTest::Run(PPCFunc* function, std::initializer_list<uint64_t> args, uint32_t stack) {
    PPCContext ctx = test_support::MakeContext(stack);
    int r = 3;
    for (const uint64_t a : args) ctx.gpr(r++) = a;
    // Each of r14 to r31 gets its own mark (r14 holds 0x140E), so the check after the call catches
    // registers restored from each other's slots as well as lost ones.
    for (int k = 14; k < 32; ++k) ctx.gpr(k) = 0x1400u + k;
    const uint64_t r1 = ctx.r1;
    function(ctx, image_.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r1), static_cast<uint32_t>(r1));  // a stack at 2^32 comes back as 2^32
    for (int k = 14; k < 32; ++k) EXPECT_EQ(ctx.gpr(k), 0x1400u + k) << "r" << k;
    return static_cast<uint32_t>(ctx.r3);
}

float WalkTest::Float(uint32_t address) const { return std::bit_cast<float>(Word(address)); }
void WalkTest::SetFloat(uint32_t address, float value) const { SetWord(address, std::bit_cast<uint32_t>(value)); }

ContextWords WalkTest::ContextAt(uint32_t address) const {
    ContextWords w{};
    for (uint32_t k = 0; k < kContextWords; ++k) w[k] = Word(address + 4 * k);
    return w;
}

void WalkTest::SetContext(uint32_t address, const ContextWords& words) const {
    for (uint32_t k = 0; k < kContextWords; ++k) SetWord(address + 4 * k, words[k]);
}

void WalkTest::RecordQuadBuilders() {
    for (const uint32_t kind : {0u, 1u}) {
        fakes_.BindBody(kind == 0 ? wk::fn::kDrawPicture : wk::fn::kDrawPrimitive,
                        [this, kind](PPCContext& ctx, uint8_t*) {
                            const uint32_t context = static_cast<uint32_t>(ctx.r3);
                            // The words are copied during the call, since the caller may change
                            // that guest memory afterwards; r6 stays 64 bits wide because the sum
                            // can pass 2^32.
                            handed_.push_back({kind, context, static_cast<uint32_t>(ctx.r4),
                                               static_cast<uint32_t>(ctx.r5), ctx.r6, ContextAt(context),
                                               static_cast<uint32_t>(ctx.lr)});
                            // A builder may use any volatile register.
                            ctx.r3 = ctx.r4 = ctx.r5 = ctx.r6 = 0xDEADu;
                        });
    }
}

void WalkTest::AllocateFrom(uint32_t next) {
    next_block_ = next;
    fakes_.BindBody(ui_movies::fn::kOperatorNewArray, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t bytes = static_cast<uint32_t>(ctx.r3);
        requested_.push_back(bytes);
        ctx.r3 = next_block_;
        // Rounded up to 16, so 100 bytes advance the next block by 112; blocks are aligned only if
        // the first address was.
        next_block_ += (bytes + 15) & ~15u;
    });
    fakes_.BindBody(ui_movies::fn::kOperatorDeleteArray,
                    [this](PPCContext& ctx, uint8_t*) { freed_.push_back(static_cast<uint32_t>(ctx.r3)); });
}

std::string SetName(const testing::TestParamInfo<ConstantSet>& info) { return test_support::physics::SetName(info); }

}  // namespace ui_movie_walk_test
