/*
 * Builds the simulated platform around the translated sound functions and runs them against it.
 * The constructor binds fakes for printing and memory, and MakeObject adds objects whose class
 * tables lead to recording fakes. A test sets behaviours with Answer, calls Run, then reads the
 * recorded calls, sizes and frees. All of these work on the one guest image held by the fixture.
 */
#include "engine_fixture.h"

#include "qel_pch.h"
#include <string>

#include "support/stand_in.h"

QEL_TEST_STAND_IN(825BF5C8)
QEL_TEST_STAND_IN(8245A760)
QEL_TEST_STAND_IN(82480710)
QEL_TEST_STAND_IN(82481880)
QEL_TEST_STAND_IN(82294E20)
QEL_TEST_STAND_IN(825A1318)
QEL_TEST_STAND_IN(825A6940)
QEL_TEST_STAND_IN(825A71C0)
QEL_TEST_STAND_IN(825A9B58)
QEL_TEST_STAND_IN(82106540)

namespace audio_engine_test {

EngineTest::EngineTest() {
    test_support::physics::WriteTitleConstants(image_, Set());
    fakes_.BindBody(ae::fn::kEngineDebugPrint);
    // The size is recorded before the failure test, so a refused request also shows in
    // array_sizes_.
    fakes_.BindBody(ae::fn::kArrayNew, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t size = static_cast<uint32_t>(ctx.r3);
        array_sizes_.push_back(size);
        if (fail_block_ != 0) {
            ctx.r3 = 0;
            return;
        }
        ctx.r3 = next_block_;
        // Blocks advance in steps of 4096 bytes: after 40 bytes at 0x50000000 the next is at
        // 0x50001000. A size of 0 does not advance, so the next block shares its address.
        next_block_ += (size + 0xFFF) & ~0xFFFu;
    });
    fakes_.BindBody(ae::fn::kArrayDelete,
                    [this](PPCContext& ctx, uint8_t*) { array_frees_.push_back(static_cast<uint32_t>(ctx.r3)); });
    fakes_.BindBody(ae::fn::kFree, [this](PPCContext& ctx, uint8_t*) { frees_.push_back(static_cast<uint32_t>(ctx.r3)); });
    // Guest page 0 holds a canary that no failure may overwrite.
    SetWord(0, kPoison);
}

FakeObject EngineTest::MakeObject(uint32_t address, uint32_t slots) {
    const FakeObject object{address, next_table_};
    // Tables are 0x100 bytes apart, which leaves room for 64 slots before one would run into the
    // next.
    next_table_ += 0x100;
    SetWord(address, object.table);
    for (uint32_t n = 0; n < slots; ++n) {
        const uint32_t target = object.Slot(n);
        SetWord(object.table + 4 * n, target);
        fakes_.Bind(target, [this, target, address, n](PPCContext& ctx, uint8_t* base) {
            order_.push_back({address, n});
            // The answer is looked up at call time, so Answer can be used after the object is made
            // and a later answer replaces an earlier one.
            const auto it = answers_.find(target);
            if (it != answers_.end()) {
                it->second(ctx, base);
            } else {
                ctx.r3 = 0;
            }
        });
    }
    return object;
}

void EngineTest::Answer(const FakeObject& object, uint32_t slot, test_support::FakeCallees::Behaviour behaviour) {
    answers_[object.Slot(slot)] = std::move(behaviour);
}

uint32_t EngineTest::Run(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5, uint32_t r6) {
    return Run(function, [&](PPCContext& ctx) {
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
        ctx.r6 = r6;
    });
}

uint32_t EngineTest::Run(PPCFunc* function, const std::function<void(PPCContext&)>& arguments) {
    PPCContext ctx = test_support::MakeContext();
    arguments(ctx);
    // These markers are set after the arguments, so a test cannot pass values in r29 to r31. The
    // function must restore them and r1.
    ctx.r31 = 0x31313131u;
    ctx.r30 = 0x30303030u;
    ctx.r29 = 0x29292929u;
    const uint64_t r1 = ctx.r1;
    function(ctx, image_.base());
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.r31, 0x31313131u);
    EXPECT_EQ(ctx.r30, 0x30303030u);
    EXPECT_EQ(ctx.r29, 0x29292929u);
    return static_cast<uint32_t>(ctx.r3);
}

void EngineTest::Poison(uint32_t address, uint32_t bytes) const {
    // The byte 0xA5 makes every whole word read as kPoison.
    for (uint32_t at = 0; at < bytes; ++at) image_.Write<uint8_t>(address + at, 0xA5);
}

std::vector<EngineTest::Print> EngineTest::Prints() const {
    std::vector<Print> out;
    for (const auto& call : fakes_.CallsTo(ae::fn::kEngineDebugPrint))
        out.push_back({static_cast<uint32_t>(call.at_entry.r3), static_cast<uint32_t>(call.at_entry.r4),
                       static_cast<uint32_t>(call.at_entry.r5)});
    return out;
}

// The set and case number give names such as Plausible4, distinct within a suite as gtest
// requires.
std::string ParamName(const testing::TestParamInfo<EngineParam>& info) {
    const std::string set = std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
    return set + std::to_string(std::get<1>(info.param));
}

}  // namespace audio_engine_test
