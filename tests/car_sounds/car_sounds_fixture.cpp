/*
 * Sets up the guest world for the car sound tests and runs translated functions in it. The
 * constructor writes the title words and binds fakes that read their arguments from the context's
 * registers, and the allocators and the submix creation also answer in r3. What the fakes saw goes
 * into the shared call list or into vectors of their own, which tests read after Run has entered a
 * function and checked the registers it hands back. CreatedRecord works apart from that state,
 * computing the expected bytes of a new record.
 */
#include "car_sounds_fixture.h"

#include <bit>
#include <ostream>
#include <string>

#include "qel_pch.h"
#include "support/caller_context.h"
#include "support/stand_in.h"


QEL_TEST_STAND_IN(8210F820)
QEL_TEST_STAND_IN(8210CC18)

namespace car_sounds_test {

namespace fn = car_sounds::fn;
namespace w = car_sounds::words;

std::ostream& operator<<(std::ostream& out, const Call& call) {
    return out << std::hex << "{0x" << call.address << ": 0x" << call.r3 << ", 0x" << call.r4 << ", 0x" << call.r5
               << ", 0x" << call.r6 << "}";
}

CarSoundsTest::CarSoundsTest() {
    test_support::physics::WriteTitleConstants(image_, Set());
    // Blocks start on 4 KiB steps: a request of 0x1001 bytes moves next_block_ on by 0x2000. The
    // poison fill makes a field the code forgot to set read as 0xA5A5A5A5 instead of zero.
    const auto bump = [this](uint32_t size) {
        const uint32_t block = next_block_;
        next_block_ += (size + 0xFFF) & ~0xFFFu;
        Fill(block, size);
        return block;
    };
    // The switches are read at call time, so a test can set them after construction. Failure wins
    // over a fixed block, and the size is logged either way.
    fakes_.Bind(fn::kArrayNew, [this, bump](PPCContext& ctx, uint8_t*) {
        const uint32_t size = static_cast<uint32_t>(ctx.r3);
        array_news_.push_back(size);
        if (fail_array_) {
            ctx.r3 = 0;
        } else if (array_block_at_ != 0) {
            Fill(array_block_at_, size);
            ctx.r3 = array_block_at_;
        } else {
            ctx.r3 = bump(size);
        }
    });
    fakes_.Bind(fn::kOperatorNew, [this, bump](PPCContext& ctx, uint8_t*) {
        news_.push_back(static_cast<uint32_t>(ctx.r3));
        ctx.r3 = bump(static_cast<uint32_t>(ctx.r3));
    });
    fakes_.Bind(fn::kArrayDelete, [this](PPCContext& ctx, uint8_t*) { array_deletes_.push_back(static_cast<uint32_t>(ctx.r3)); });
    fakes_.Bind(fn::kOperatorDelete, [this](PPCContext& ctx, uint8_t*) { deletes_.push_back(static_cast<uint32_t>(ctx.r3)); });
    fakes_.Bind(fn::kCreateSubmix, [this](PPCContext& ctx, uint8_t*) {
        Record(fn::kCreateSubmix, ctx);
        const uint32_t sp = static_cast<uint32_t>(ctx.r3);
        // Copied during the call, because the caller may reuse this memory once the call returns;
        // only the latest creation is kept.
        creation_.clear();
        for (uint32_t k = 0; k < 160; ++k) creation_.push_back(Byte(sp + k));
        // Must be read before the success branch overwrites the word with kVoice.
        voice_word_at_creation_ = Word(static_cast<uint32_t>(ctx.r4));
        if (create_voice_) {
            SetWord(static_cast<uint32_t>(ctx.r4), kVoice);
            ctx.r3 = 0;
        } else {
            // Negative as a signed 32-bit result; the voice word stays as it was.
            ctx.r3 = 0x80004005u;
        }
    });
    fakes_.Bind(fn::kOutputMix, [this](PPCContext& ctx, uint8_t*) {
        Record(fn::kOutputMix, ctx);
        // A Call keeps only r3 to r6, so the pair behind r7 has to be saved here.
        preset_pairs_.push_back(Word(static_cast<uint32_t>(ctx.r7)));
        preset_pairs_.push_back(Word(static_cast<uint32_t>(ctx.r7) + 4));
    });
    // These fakes only record and leave r3 as it came in.
    for (const uint32_t address :
         {fn::kVoiceRelease, fn::kPoolPause, fn::kPoolResume, fn::kPoolStopAll, fn::kAddWave, fn::kLayerStart,
          fn::kEngineUpdate, fn::kTyreUpdate, fn::kImpactUpdate, fn::kFlyByUpdate, fn::kSpoolUpdate, fn::kValveUpdate,
          fn::kBackfireUpdate, fn::kBoostUpdate, fn::kSpeedLoopUpdate, fn::kContactUpdate, fn::kInputLoopUpdate})
        fakes_.Bind(address, [this, address](PPCContext& ctx, uint8_t*) { Record(address, ctx); });
    // Guest page 0 holds a canary no failure may overwrite.
    Fill(0, 0x4000);
}

// Keeps the low 32 bits, so garbage in the high words cannot upset a comparison.
void CarSoundsTest::Record(uint32_t address, const PPCContext& ctx) {
    calls_.push_back({address, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                      static_cast<uint32_t>(ctx.r5), static_cast<uint32_t>(ctx.r6)});
}

std::vector<Call> CarSoundsTest::Calls() const { return calls_; }

std::vector<Call> CarSoundsTest::CallsTo(uint32_t address) const {
    std::vector<Call> out;
    for (const Call& call : calls_)
        if (call.address == address) out.push_back(call);
    return out;
}

uint32_t CarSoundsTest::Run(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5) {
    return Run(function, [&](PPCContext& ctx) {
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.r5 = r5;
    });
}

uint32_t CarSoundsTest::Run(PPCFunc* function, const std::function<void(PPCContext&)>& arguments) {
    // A caller's context: the saved registers hold words the function must
    // give back, and the argument registers garbage in their high words.
    PPCContext ctx = test_support::CallerContext(0);
    ctx.r26 = 0x2626262626262626ull;
    ctx.r27 = 0x2727272727272727ull;
    arguments(ctx);
    // Runs after the callback, so whatever it put in the high words of r3 to r5 is replaced; other
    // registers pass as set.
    for (uint64_t PPCContext::*r : {&PPCContext::r3, &PPCContext::r4, &PPCContext::r5})
        ctx.*r = test_support::kHighWordGarbage | static_cast<uint32_t>(ctx.*r);
    // Taken after the callback, so a saved register it changes is compared with its new value.
    const PPCContext before = ctx;
    function(ctx, image_.base());
    EXPECT_EQ(ctx.r1, before.r1);
    for (uint64_t PPCContext::*r : {&PPCContext::r26, &PPCContext::r27, &PPCContext::r28, &PPCContext::r29,
                                    &PPCContext::r30, &PPCContext::r31})
        EXPECT_EQ(ctx.*r, before.*r);
    return static_cast<uint32_t>(ctx.r3);
}

void CarSoundsTest::Fill(uint32_t address, uint32_t bytes, uint8_t value) const {
    for (uint32_t at = 0; at < bytes; ++at) image_.Write<uint8_t>(address + at, value);
}

// GoogleTest needs unique names without punctuation, such as Scrambled0.
std::string ParamName(const testing::TestParamInfo<CarParam>& info) {
    const std::string set = std::get<0>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
    return set + std::to_string(std::get<1>(info.param));
}

namespace {

// Writes big-endian, the guest's byte order: 0x11223344 becomes 11 22 33 44.
void Put32(std::vector<uint8_t>& bytes, uint32_t at, uint32_t value) {
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<uint8_t>(value >> (24 - 8 * k));
}

}  // namespace

// The record argument is the guest address used for the inner pointers, so it must be where the
// compared record lies. Bytes not written below stay zero.
std::vector<uint8_t> CreatedRecord(ConstantSet set, uint32_t record, uint32_t index, uint32_t matrix) {
    const auto k = [set](uint32_t address) { return test_support::physics::TitleWordValue(address, set); };
    std::vector<uint8_t> r(cs::kRecordSize, 0);
    // The construction: the layers' and every pool's class tables.
    for (const uint32_t layer : {rec::kLayer0, rec::kLayer1}) {
        Put32(r, layer, cs::layer::kClass);
        Put32(r, layer + cs::layer::kPool, cs::pool::kClass);
    }
    for (const uint32_t pool : {584u, 676u, 736u, 792u, 840u, 888u, 952u, 1016u, 1072u, 1136u})
        Put32(r, pool, cs::pool::kClass);
    Put32(r, rec::kEngineFactor, k(w::kOne));
    r[rec::kIndex] = static_cast<uint8_t>(index);
    // The emitter's set-up.
    const uint32_t z = k(w::kZero), o = k(w::kOne);
    // Word 8 lands at 4 + 32 = 36, the last component of the listener position that placement
    // rewrites from offset 28.
    const uint32_t listener[12] = {z, z, o, z, o, z, z, z, k(w::kListenerHeight), z, z, z};
    for (uint32_t i = 0; i < 12; ++i) Put32(r, 4 + 4 * i, listener[i]);
    Put32(r, 52, record + 144);
    const uint32_t emitter[12] = {z, z, o, z, o, z, z, z, z, z, z, z};
    for (uint32_t i = 0; i < 12; ++i) Put32(r, 56 + 4 * i, emitter[i]);
    Put32(r, 104, 1);
    Put32(r, 108, z);
    Put32(r, 112, cs::kAzimuthWord);
    Put32(r, 116, record + 1240);
    Put32(r, 136, k(w::kDistanceScaler));
    Put32(r, 140, o);
    // Eight words fill 144 to 175, the block the pointer at 52 refers to.
    const uint32_t cone[8] = {z, z, z, o, z, o, z, o};
    for (uint32_t i = 0; i < 8; ++i) Put32(r, 144 + 4 * i, cone[i]);
    // Six pairs, reached in two steps: offset 116 points to 1240, which holds the address of 1192
    // and then the count 6.
    const uint32_t curve[12] = {z, o, k(0x82002208u), o, k(0x82002A10u), k(0x82002C50u),
                                k(0x82007FD4u), k(0x82002208u), k(0x82001070u), k(0x82001FBCu), o, z};
    for (uint32_t i = 0; i < 12; ++i) Put32(r, 1192 + 4 * i, curve[i]);
    Put32(r, 1240, record + 1192);
    Put32(r, 1244, 6);
    Put32(r, 176, matrix);
    Put32(r, 184, 1);
    Put32(r, 188, 6);
    // The previous emitter and listener positions, which the first placement subtracts to get its
    // velocities.
    for (uint32_t i = 0; i < 3; ++i) {
        Put32(r, 368 + 4 * i, z);
        Put32(r, 384 + 4 * i, z);
    }
    return r;
}

}  // namespace car_sounds_test
