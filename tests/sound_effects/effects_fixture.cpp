/*
 * Prepares guest memory and fake callees for running the sound effects' guest functions on the
 * host, and checks each run for side effects. The constructor writes the constants and tables and
 * binds the fakes, so a test can run a function straight away. Run then calls it on a fresh
 * context, and the fakes record what it asked for in members that last for the whole test. Create
 * builds on Run to make an effect, and the remaining helpers move floats and words in and out of
 * the image.
 */
#include "effects_fixture.h"

#include <cmath>
#include <string>

#include "qel_pch.h"
#include "sound_platform/processing_lock.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(8245ED60)
QEL_TEST_STAND_IN(8245F718)

namespace sound_effects_test {

// The angle grows from 0.02 at entry 0 to about 1.37 at entry 9, still below a quarter turn, so
// all ten tangents are positive and rising.
float TangentEntry(uint32_t i) { return std::tan(0.02f * std::pow(1.6f, static_cast<float>(i))); }
float CosineEntry(uint32_t i) { return -std::cos(0.04f * std::pow(1.6f, static_cast<float>(i))); }

EffectsTest::EffectsTest() {
    test_support::physics::WriteTitleConstants(image_, Set());
    for (uint32_t i = 0; i < 10; ++i) {
        SetFloat(se::words::kTangents + 4 * i, TangentEntry(i));
        SetFloat(se::words::kCosines + 4 * i, CosineEntry(i));
    }
    SetWord(kAllocator, kAllocatorTable);
    SetWord(kAllocatorTable + 4 * se::kAllocateSlot, kAllocateFake);
    fakes_.Bind(kAllocateFake, [this](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kAllocator);
        const uint32_t size = static_cast<uint32_t>(ctx.r4);
        const int index = static_cast<int>(allocations_.size());
        // The size is recorded before the failure check, so a refused request still counts towards
        // the index of the next one.
        allocations_.push_back(size);
        if (index == fail_allocation_) {
            ctx.r3 = 0;
            return;
        }
        ctx.r3 = next_block_;
        // Rounds up to whole 0x1000-byte steps: 0x150 becomes 0x1000 and 0x1001 becomes 0x2000.
        // The whole rounded block is poisoned, so a field the constructor leaves unwritten shows
        // up as kPoison.
        const uint32_t rounded = (size + 0xFFF) & ~0xFFFu;
        for (uint32_t at = 0; at < rounded; at += 4) SetWord(next_block_ + at, kPoison);
        next_block_ += rounded;
    });
    // The level meter's class table: its initialise operation in slot 7.
    // The function table reaches it there; the test image has the call run the real one.
    SetWord(se::kLevelMeterTable + 4 * se::kInitializeSlot, se::fn::kLevelMeterInitialize);
    fakes_.Bind(se::fn::kLevelMeterInitialize, [](PPCContext& ctx, uint8_t* base) { sub_825A6138(ctx, base); });
    fakes_.BindBody(se::fn::kLock, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t operation = static_cast<uint32_t>(ctx.r3);
        if (operation == se::kTakeLock) {
            sound_platform::ProcessingLock().lock();
            // The depth changes only while the lock is held: raised after taking it, lowered
            // before giving it back.
            ++lock_depth_;
        } else if (operation == se::kGiveLock) {
            --lock_depth_;
            sound_platform::ProcessingLock().unlock();
        }
        ctx.r3 = 0;
    });
    fakes_.BindBody(se::fn::kFrame, [](PPCContext& ctx, uint8_t* base) {
        const uint32_t out = static_cast<uint32_t>(ctx.r4);
        PPC_STORE_U32(out + 0, 0x00020000u);
        PPC_STORE_U32(out + 4, 0);
        PPC_STORE_U32(out + 8, kSamples);
        ctx.r3 = 0;
    });
    // Guest page 0 holds a canary that no failure may overwrite.
    SetWord(0, kPoison);
}

uint32_t EffectsTest::Run(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5, uint32_t r6) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    // Recognisable values in r28 to r31 reveal a function that changes these registers without
    // restoring them; r1 is compared with its own starting value.
    ctx.r31 = 0x31313131u;
    ctx.r30 = 0x30303030u;
    ctx.r29 = 0x29292929u;
    ctx.r28 = 0x28282828u;
    const uint64_t r1 = ctx.r1;
    function(ctx, image_.base());
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.r31, 0x31313131u);
    EXPECT_EQ(ctx.r30, 0x30303030u);
    EXPECT_EQ(ctx.r29, 0x29292929u);
    EXPECT_EQ(ctx.r28, 0x28282828u);
    EXPECT_EQ(lock_depth_, 0) << "the lock is given back";
    EXPECT_EQ(Word(0), kPoison);
    return static_cast<uint32_t>(ctx.r3);
}

// Works in whole words, so a byte count of 6 writes 8 bytes.
void EffectsTest::Poison(uint32_t address, uint32_t bytes) const {
    for (uint32_t at = 0; at < bytes; at += 4) SetWord(address + at, kPoison);
}

void EffectsTest::LoadFloats(uint32_t at, const std::vector<float>& values) const {
    for (size_t i = 0; i < values.size(); ++i) SetFloat(at + 4 * static_cast<uint32_t>(i), values[i]);
}

std::vector<float> EffectsTest::Floats(uint32_t at, uint32_t count) const {
    std::vector<float> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(Float(at + 4 * i));
    return out;
}

std::vector<uint32_t> EffectsTest::Words(uint32_t at, uint32_t count) const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back(Word(at + 4 * i));
    return out;
}

bool EffectsTest::AllWords(uint32_t address, uint32_t bytes, uint32_t value) const {
    for (uint32_t at = 0; at < bytes; at += 4)
        if (Word(address + at) != value) return false;
    return true;
}

uint32_t EffectsTest::Create(PPCFunc* create, uint32_t init_word) {
    SetWord(kInit + se::effect_init::kInitWord, init_word);
    // Poisoned first, so that a create operation which answers 0 without storing an address can't
    // pass off an older one.
    SetWord(kOut, kPoison);
    EXPECT_EQ(Run(create, kInit, kAllocator, kOut), 0u);
    return Word(kOut);
}

std::vector<uint32_t> EffectsTest::LockCalls() const {
    std::vector<uint32_t> out;
    // Reads r3 as it was on entry, because the fake lock overwrites it with 0 before returning.
    for (const auto& call : fakes_.CallsTo(se::fn::kLock)) out.push_back(static_cast<uint32_t>(call.at_entry.r3));
    return out;
}

std::string SetName(const testing::TestParamInfo<ConstantSet>& info) {
    return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
}

}  // namespace sound_effects_test
