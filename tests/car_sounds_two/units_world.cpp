/*
 * Builds a guest memory image in which translated car sound code can run, and records the platform
 * voice calls it makes. The constructor writes the constants and lookup table, binds the fakes,
 * then lays out the wave banks and their views. WriteSet and BuildRecord add the sound sets, the
 * record and the car; Tick and RunUnit then run guest code and check that it restores the stack
 * pointer and some saved registers. The fakes share calls_, states_ and next_creation_, so voice
 * states and creation numbers carry over between runs, while calls_ starts afresh with each one.
 */
#include "units_world.h"

#include <sstream>

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "support/caller_context.h"
#include "support/stand_in.h"
#include "support/wave_bank_image.h"

QEL_TEST_STAND_IN(8245A768)
QEL_TEST_STAND_IN(8245A050)
QEL_TEST_STAND_IN(8245A168)
QEL_TEST_STAND_IN(8245A1B0)
QEL_TEST_STAND_IN(82459FA0)
QEL_TEST_STAND_IN(82459F48)
QEL_TEST_STAND_IN(8245A2C8)
QEL_TEST_STAND_IN(8245A340)
QEL_TEST_STAND_IN(82459E18)
QEL_TEST_STAND_IN(822965C0)
QEL_TEST_STAND_IN(8210F820)
QEL_TEST_STAND_IN(820C0290)
QEL_TEST_STAND_IN(820C0310)

namespace car_sounds_two_test {

namespace wb = test_support::wave_banks;
namespace pf = voice_pools::fn;

// Numbers print in hex, so the value after "f" is the float's bit pattern, not its decimal value.
std::string Describe(const std::vector<PlatformCall>& calls) {
    std::ostringstream out;
    out << std::hex;
    for (const PlatformCall& c : calls) {
        out << c.fn << "(" << c.voice << ", " << c.arg << ", f" << c.fbits;
        for (uint32_t w : c.words) out << ", " << w;
        out << ")\n";
    }
    return out.str();
}

std::string SetName(const testing::TestParamInfo<ConstantSet>& info) {
    return info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled";
}

UnitsWorld::UnitsWorld(ConstantSet set) : set_(set) {
    test_support::physics::WriteTitleConstants(image_, Set());
    kivo::runtime::BuildLookupTable(image_.base(), qel::kImageInfo);
    // Makes one recording body per call address; a call without its own case, such as the release,
    // records just its address and voice.
    auto log = [this](uint32_t fn) {
        return [this, fn](PPCContext& ctx, uint8_t* base) {
            PlatformCall call{fn, static_cast<uint32_t>(ctx.r3)};
            switch (fn) {
            case pf::kStart:
                call.arg = static_cast<uint32_t>(ctx.r4);
                states_[call.voice] |= vp::state::kStarted;
                break;
            case pf::kStop:
                call.arg = static_cast<uint32_t>(ctx.r4);
                states_[call.voice] &= static_cast<uint8_t>(~vp::state::kStarted);
                break;
            case pf::kVolume:
            // Kept as single-precision bits, so that comparing calls tells -0 from +0 and lets
            // equal NaNs match.
            case pf::kPitch: call.fbits = std::bit_cast<uint32_t>(static_cast<float>(ctx.f1)); break;
            case pf::kQueue: call.words = {PPC_LOAD_U32(static_cast<uint32_t>(ctx.r4))}; break;
            // A voice not seen before gets a zero state byte here, because indexing the map
            // inserts one.
            case pf::kState: PPC_STORE_U8(static_cast<uint32_t>(ctx.r4), states_[call.voice]); break;
            case pf::kOutputs: {
                const uint32_t set = static_cast<uint32_t>(ctx.r4);
                call.words = {PPC_LOAD_U32(set), PPC_LOAD_U32(set + 4)};
                break;
            }
            default: break;
            }
            calls_.push_back(call);
            ctx.r3 = 0;
        };
    };
    for (uint32_t address : {pf::kQueue, pf::kStart, pf::kStop, pf::kState, pf::kOutputs, pf::kVolume, pf::kPitch,
                             pf::kRelease})
        fakes_.BindBody(address, log(address));
    fakes_.BindBody(pf::kCreateVoice, [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t out = static_cast<uint32_t>(ctx.r4);
        const uint32_t i = next_creation_++;
        // A failed creation still uses up its number: with 1 in failing_, the first three give
        // 0x48000000, 0 and 0x48000200.
        const uint32_t voice = failing_.count(i) ? 0 : kVoices + 0x100 * i;
        if (voice != 0) PPC_STORE_U32(out, voice);
        calls_.push_back({pf::kCreateVoice, voice});
        ctx.r3 = voice != 0 ? 0 : 0x80004005u;
    });
    // Answers with the byte count stored for the exact start address; any other address, even one
    // inside a bank, gives 0.
    fakes_.BindBody(pf::kRegionSize, [this](PPCContext& ctx, uint8_t*) {
        const auto found = blocks_.find(static_cast<uint32_t>(ctx.r3));
        ctx.r3 = found == blocks_.end() ? 0 : found->second;
    });
    fakes_.BindBody(cs::fn::kUpdate3D, [](PPCContext&, uint8_t*) {});
    // The answer is read at the time of the call, so a test can change max_slip_ between ticks.
    fakes_.BindBody(units::fn::kMaxWheelSlip, [this](PPCContext& ctx, uint8_t*) {
        slip_arguments_.push_back(static_cast<float>(ctx.f1));
        ctx.f1 = max_slip_;
    });
    fakes_.BindBody(units::fn::kSlideValue, [this](PPCContext& ctx, uint8_t*) {
        slide_arguments_.push_back(static_cast<float>(ctx.f1));
        ctx.f1 = slide_value_;
    });

    // The three banks and their views: two engine banks of four looping
    // waves, the effects bank of 24.
    const auto bank = [this](uint32_t n, uint32_t k) {
        wb::Bank b;
        // Each wave is one frame longer than the one before, 64 to 87 in the bank of 24, while the
        // loop length stays 64.
        for (uint32_t i = 0; i < n; ++i) b.waves.push_back({.channels = 1, .frames = 64 + i, .loop_length = 64});
        const uint32_t at = kBanks + 0x10000 * k, view = kViews + 0x40 * k;
        const wb::Written written = wb::Write(image_, at, b);
        // Stored before the view is built, so that a size query made during the build already
        // finds this bank.
        blocks_[at] = written.bytes;
        if (k == 2)
            for (uint32_t i = 0; i < n; ++i) effects_data_.push_back(written.WaveData(i));
        PPCContext ctx = test_support::CallerContext(view);
        ctx.r4 = at;
        sub_8210C9D8(ctx, image_.base());
        return view;
    };
    const uint32_t first = bank(4, 0), second = bank(4, 1);
    effects_view_ = bank(24, 2);
    engine_pair_ = kViews + 0x100;
    SetWord(engine_pair_, first);
    SetWord(engine_pair_ + 4, second);
    // A read through a null guest pointer gets this pattern instead of a harmless-looking zero.
    SetWord(0, 0xA5A5A5A5u);
}

void UnitsWorld::Fill(uint32_t address, uint32_t bytes, uint8_t value) const {
    for (uint32_t k = 0; k < bytes; ++k) image_.Write<uint8_t>(address + k, value);
}

// Entries are 136 bytes apart after the scale word, with the volume curve at +8 and the ratio
// curve at +72. Entry 2 thus starts at +276 and its ratio curve at +348. Entries past the sixth
// and points past the eighth are dropped.
void UnitsWorld::WriteSet(uint32_t at, uint32_t scale, const std::vector<Entry>& entries) const {
    // Clears what an earlier, longer set left behind the new end markers.
    Fill(at, units::set::kBytes, 0);
    SetWord(at, scale);
    const auto curve = [&](uint32_t c, const std::vector<Point>& points) {
        for (uint32_t i = 0; i < points.size() && i < 8; ++i) {
            SetFloat(c + 8 * i, points[i].x);
            SetFloat(c + 8 * i + 4, points[i].y);
        }
        // A curve of three points gets its marker at c + 24, and an empty one at its first point;
        // a full curve has no room for one.
        if (points.size() < 8) SetFloat(c + 8 * static_cast<uint32_t>(points.size()), K(units::words::kLevelBase));
    };
    for (uint32_t n = 0; n < entries.size() && n < 6; ++n) {
        const uint32_t e = at + 4 + 136 * n;
        SetWord(e, static_cast<uint32_t>(entries[n].id));
        SetWord(e + 4, static_cast<uint32_t>(entries[n].rate));
        curve(e + 8, entries[n].volume);
        curve(e + 72, entries[n].ratio);
    }
    if (entries.size() < 6) SetWord(at + 4 + 136 * static_cast<uint32_t>(entries.size()), 0xFFFFFFFFu);
}

// Call WriteSet first: the layers take a copy of each set's scale word here, and a later WriteSet
// does not itself update those copies.
void UnitsWorld::BuildRecord(bool local, uint32_t record, uint32_t car) {
    Fill(record, cs::kRecordSize, 0);
    PPCContext ctx = test_support::CallerContext(record);
    sub_8210CC18(ctx, image_.base());
    // The constructor may have changed the argument registers, so the start call gets a fresh
    // context.
    ctx = test_support::CallerContext(record);
    ctx.r4 = engine_pair_;
    ctx.r5 = effects_view_;
    sub_8210E030(ctx, image_.base());
    for (const uint32_t layer : {rec::kLayer1, rec::kLayer0}) {
        const uint32_t set = layer == rec::kLayer1 ? kSets : kSets + units::set::kBytes;
        for (const uint32_t at : {cs::layer::kSet, cs::layer::kSetCopy}) SetWord(record + layer + at, set);
        for (const uint32_t at : {cs::layer::kSetWord, cs::layer::kSetWordCopy}) SetWord(record + layer + at, Word(set));
    }
    SetWord(record + rec::kVehicle, car);
    SetWord(record + rec::kActive, 1);
    SetWord(record + rec::kOutputSet, kOutputSetWords[0]);
    SetWord(record + rec::kOutputSet + 4, kOutputSetWords[1]);
    SetFloat(record + rec::kDoppler, K(cs::words::kDopplerLow));
    // The car: its engine data and entry, the local bits.
    if (Word(car + units::car::kEngineData) == 0) {
        // Done only while the car has no engine data, so values a test put there beforehand
        // survive.
        SetWord(car + units::car::kEngineData, kEngineData);
        SetFloat(kEngineData + units::car::kFullScale, 7000.0f);
        SetWord(car + units::car::kCarEntry, kCarEntry);
    }
    // Replaces the whole flags word, so a test must set any other flag after this call.
    SetWord(car + units::car::kFlags, local ? units::car::kFirstPlayerBit : 0);
    SetWord(car + units::car::kGear, 1);
    // Drops the calls made while building; voice states and the creation count remain, so a second
    // record gets new voices.
    calls_.clear();
}

std::vector<PlatformCall> UnitsWorld::Tick(uint32_t record) {
    calls_.clear();
    PPCContext ctx = test_support::CallerContext(record);
    const PPCContext before = ctx;
    sub_82110048(ctx, image_.base());
    EXPECT_EQ(ctx.r1, before.r1);
    EXPECT_EQ(ctx.r31, before.r31);
    EXPECT_EQ(ctx.r30, before.r30);
    return calls_;
}

// Returns nothing; the unit's calls are left in calls_ until the next run or build.
void UnitsWorld::RunUnit(PPCFunc* function, uint32_t unit, uint32_t car, double f1, double f2, uint32_t r6) {
    calls_.clear();
    PPCContext ctx = test_support::CallerContext(unit);
    ctx.r4 = car;
    // The eight bytes travel in one 64-bit register, first word in the high half:
    // 0x060000004C000010.
    ctx.r5 = (static_cast<uint64_t>(kOutputSetWords[0]) << 32) | kOutputSetWords[1];
    ctx.r6 = r6;
    ctx.f1 = f1;
    ctx.f2 = f2;
    const PPCContext before = ctx;
    function(ctx, image_.base());
    EXPECT_EQ(ctx.r1, before.r1);
    for (uint64_t PPCContext::*r : {&PPCContext::r28, &PPCContext::r29, &PPCContext::r30, &PPCContext::r31})
        EXPECT_EQ(ctx.*r, before.*r);
}

// Keeps the order in which the matching calls were made.
std::vector<PlatformCall> UnitsWorld::Only(const std::vector<PlatformCall>& calls, uint32_t fn) {
    std::vector<PlatformCall> out;
    for (const PlatformCall& c : calls)
        if (c.fn == fn) out.push_back(c);
    return out;
}

}  // namespace car_sounds_two_test
