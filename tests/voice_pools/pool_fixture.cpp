/*
 * Runs translated pool code on a guest image and yields two call lists to compare: calls_, filled
 * by the fakes, and PoolModel::calls, filled by the host model. A wrapper such as Play loads guest
 * registers into a Context and goes through Run, which also checks what the code must preserve.
 * Both sides derive a voice's address from its creation number, so next_creation_ and the model's
 * next_creation, and the two failing sets, must be kept in step. Voice states live in states_,
 * which the test edits; starting or stopping a voice changes nothing in it.
 */
#include "pool_fixture.h"

#include <sstream>

#include "qel_pch.h"
#include "support/stand_in.h"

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

namespace voice_pools_test {

namespace fn = vp::fn;

// Prints in hex, floats as their bits, so a mismatch in the last bit of a volume or pitch shows in
// the failure message.
std::string Describe(const std::vector<PlatformCall>& calls) {
    std::ostringstream out;
    out << std::hex;
    for (const PlatformCall& c : calls) {
        out << c.fn << "(" << c.voice << ", " << c.arg << ", f" << c.fbits;
        for (uint32_t w : c.words) out << ", " << w;
        out << ") ";
    }
    return out.str();
}

// ---- The host model, from the pools' rules.

namespace {
constexpr uint8_t kStarted = 1, kFinished = 4;
// A voice with no entry reads as 0, neither started nor finished, just as the kState fake answers,
// so model and fakes agree on fresh voices.
uint8_t StateOf(const std::map<uint32_t, uint8_t>& states, uint32_t voice) {
    const auto found = states.find(voice);
    return found == states.end() ? 0 : found->second;
}
}  // namespace

// Takes the lowest empty slot. A full pool returns -1 before a creation number is used or a call
// logged, while a failed creation uses up its number and logs voice 0 but leaves slots and count
// alone. With creation 1 failing, three adds to an empty pool give slot 0, -1, then slot 1 holding
// 0x48000200.
int32_t PoolModel::AddWave(const WaveFacts& wave, bool loop) {
    int32_t k = -1;
    for (int32_t i = 0; i < 4 && k < 0; ++i)
        if (words.slots[i] == 0) k = i;
    if (k < 0) return -1;
    const uint32_t i = next_creation++;
    const uint32_t voice = failing.count(i) ? 0 : kVoices + 0x100 * i;
    calls.push_back({fn::kCreateVoice, voice});
    if (voice == 0) return -1;
    words.slots[k] = voice;
    calls.push_back({fn::kQueue, voice, 1, 0,
                     {wave.data, wave.length, loop ? 0xFFFFFFFFu : 0u, loop ? wave.loop_start : 0u,
                      loop ? wave.loop_length : 0u}});
    ++words.count;
    return k;
}

// A refused or failed add ends with -1, and no start, volume or pitch follows; a good play logs
// five calls, creation and queue first. The caller works out the pitch bits, which keeps the pitch
// rule out of the model.
int32_t PoolModel::Play(const WaveFacts& wave, bool loop, float volume, uint32_t pitch_bits) {
    const int32_t k = AddWave(wave, loop);
    if (k < 0) return k;
    calls.push_back({fn::kStart, words.slots[k], 0});
    calls.push_back({fn::kVolume, words.slots[k], 0, std::bit_cast<uint32_t>(volume)});
    calls.push_back({fn::kPitch, words.slots[k], 0, pitch_bits});
    return k;
}

void PoolModel::Pause(const std::map<uint32_t, uint8_t>& states) {
    for (int k = 0; k < 4; ++k) {
        // Cleared before the empty check, so an empty slot loses an old mark too, and a second
        // pause over stopped voices leaves nothing to resume.
        words.marks[k] = 0;
        if (words.slots[k] == 0) continue;
        calls.push_back({fn::kState, words.slots[k]});
        if ((StateOf(states, words.slots[k]) & kStarted) == 0) continue;
        words.marks[k] = 1;
        calls.push_back({fn::kStop, words.slots[k], 0});
    }
}

// Asks for no state and keeps the marks, so a second resume starts the same voices again.
void PoolModel::Resume() {
    for (int k = 0; k < 4; ++k)
        if (words.slots[k] != 0 && words.marks[k] != 0) calls.push_back({fn::kStart, words.slots[k], 0});
}

void PoolModel::StopAll() {
    for (int k = 0; k < 4; ++k) {
        if (words.slots[k] == 0) continue;
        calls.push_back({fn::kStop, words.slots[k], 0});
        calls.push_back({fn::kRelease, words.slots[k]});
        words.slots[k] = 0;
    }
    words.count = 0;
}

void PoolModel::Update(const std::map<uint32_t, uint8_t>& states, uint64_t output_set) {
    for (int k = 0; k < 4; ++k) {
        if (words.slots[k] == 0) continue;
        calls.push_back({fn::kState, words.slots[k]});
        const uint8_t state = StateOf(states, words.slots[k]);
        // Tested before the started bit, so state 5, with both bits set, is reaped and gets no
        // outputs. The count is left as it is: it counts adds since the last StopAll, not the
        // voices present.
        if (state & kFinished) {
            calls.push_back({fn::kStop, words.slots[k], 0});
            calls.push_back({fn::kRelease, words.slots[k]});
            words.slots[k] = 0;
        } else if (state & kStarted) {
            calls.push_back({fn::kOutputs, words.slots[k], 0, 0,
                             {static_cast<uint32_t>(output_set >> 32), static_cast<uint32_t>(output_set)}});
        }
    }
}

// ---- The fixture.

PoolTest::PoolTest(bool fake_platform) {
    test_support::physics::WriteTitleConstants(image_, Set());
    SetWord(vp::outputs::kReverbSubmixWord, kSubmix);
    if (fake_platform) BindPlatform();
    // Bound in silent mode as well, since those tests also call UseBank; an address with no
    // written bank answers 0.
    fakes_.BindBody(fn::kRegionSize, [this](PPCContext& ctx, uint8_t*) {
        const auto found = blocks_.find(static_cast<uint32_t>(ctx.r3));
        ctx.r3 = found == blocks_.end() ? 0 : found->second;
    });
    // Run checks this word after the call, to catch a store through a null guest pointer.
    SetWord(0, kPoison);
    NewPool();
}

void PoolTest::BindPlatform() {
    auto log = [this](uint32_t fn) {
        return [this, fn](PPCContext& ctx, uint8_t* base) {
            PlatformCall call{fn, static_cast<uint32_t>(ctx.r3)};
            switch (fn) {
            case vp::fn::kStart:
            case vp::fn::kStop: call.arg = static_cast<uint32_t>(ctx.r4); break;
            case vp::fn::kVolume:
            case vp::fn::kPitch: call.fbits = std::bit_cast<uint32_t>(static_cast<float>(ctx.f1)); break;
            case vp::fn::kState: {
                const auto found = states_.find(call.voice);
                PPC_STORE_U8(static_cast<uint32_t>(ctx.r4), found == states_.end() ? 0 : found->second);
                break;
            }
            case vp::fn::kOutputs: {
                const uint32_t set = static_cast<uint32_t>(ctx.r4);
                call.words = {PPC_LOAD_U32(set), PPC_LOAD_U32(set + 4)};
                break;
            }
            case vp::fn::kQueue: {
                call.arg = static_cast<uint32_t>(ctx.r5);
                const uint32_t buffer = static_cast<uint32_t>(ctx.r4);
                for (uint32_t k = 0; k < 20; k += 4) call.words.push_back(PPC_LOAD_U32(buffer + k));
                // The first five words are the ones the model predicts; the rest of the buffer
                // must be zero, which is checked here because PlatformCall does not keep it.
                for (uint32_t k = 20; k < vp::buffer::kBytes; k += 4)
                    EXPECT_EQ(PPC_LOAD_U32(buffer + k), 0u) << "buffer word +" << k;
                break;
            }
            default: break;
            }
            calls_.push_back(call);
            ctx.r3 = 0;
        };
    };
    for (uint32_t address : {fn::kQueue, fn::kStart, fn::kStop, fn::kState, fn::kOutputs, fn::kVolume, fn::kPitch,
                        fn::kRelease})
        fakes_.BindBody(address, log(address));
    fakes_.BindBody(fn::kCreateVoice, [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t d = static_cast<uint32_t>(ctx.r3), out = static_cast<uint32_t>(ctx.r4);
        Description s;
        s.type = PPC_LOAD_U8(d + 0);
        s.channels = PPC_LOAD_U8(d + 4);
        s.rate = PPC_LOAD_U32(d + 8);
        s.b57 = PPC_LOAD_U8(d + 57);
        s.b58 = PPC_LOAD_U8(d + 58);
        s.b59 = PPC_LOAD_U8(d + 59);
        // +72 leads to the output list: a count byte, then at +4 a pointer to the entries, 8 bytes
        // each, target then map pointer. Reading the second entry at +8 and +12 takes two outputs
        // for granted, and the loop below takes six channels, whatever the counts say.
        const uint32_t list = PPC_LOAD_U32(d + 72);
        s.outputs = PPC_LOAD_U8(list);
        const uint32_t entries = PPC_LOAD_U32(list + 4);
        s.target0 = PPC_LOAD_U32(entries + 0);
        s.target1 = PPC_LOAD_U32(entries + 8);
        const uint32_t map = PPC_LOAD_U32(entries + 4);
        s.one_map = map == PPC_LOAD_U32(entries + 12);
        s.map_count = PPC_LOAD_U8(map);
        const uint32_t channels = PPC_LOAD_U32(map + 4);
        for (uint32_t i = 0; i < 6; ++i) {
            s.lead[i] = PPC_LOAD_U8(channels + 8 * i);
            s.channel[i] = PPC_LOAD_U8(channels + 8 * i + 1);
            s.gain[i] = PPC_LOAD_U32(channels + 8 * i + 4);
        }
        descriptions_.push_back(s);
        EXPECT_EQ(PPC_LOAD_U32(out), 0u) << "the slot is cleared before the creation";
        // The number is used up even on failure, as in PoolModel::AddWave; otherwise later voice
        // addresses would differ between the two.
        const uint32_t i = next_creation_++;
        const uint32_t voice = failing_.count(i) ? 0 : kVoices + 0x100 * i;
        if (voice != 0) PPC_STORE_U32(out, voice);
        calls_.push_back({fn::kCreateVoice, voice});
        ctx.r3 = voice != 0 ? 0 : 0x80004005u;
    });
}

wb::Written PoolTest::UseBank(const wb::Bank& bank, uint32_t at, uint32_t view) {
    const wb::Written written = wb::Write(image_, at, bank);
    blocks_[at] = written.bytes;
    PPCContext ctx = Context();
    ctx.r3 = view;
    ctx.r4 = at;
    EXPECT_EQ(Run(sub_8210C9D8, ctx), 0u);
    return written;
}

WaveFacts PoolTest::Facts(const wb::Written& written, const wb::Bank& bank, uint32_t n, bool loop) const {
    const wb::Wave& wave = bank.waves[n];
    // Loop points are in frames and the queue takes bytes: stereo 16-bit has 4-byte frames, so
    // start 10 and length 50 become 40 and 200.
    const uint32_t frame = wave.channels * (wave.sixteen_bit ? 2 : 1);
    return {written.WaveData(n), written.lengths[n], loop ? frame * wave.loop_start : 0,
            loop ? frame * wave.loop_length : 0};
}

PPCContext PoolTest::Context() const {
    PPCContext ctx = test_support::MakeContext();
    // Marker values in registers that the called code must preserve; Run compares them afterwards,
    // so a new marker needs its check there.
    ctx.r31 = 0x31313131u;
    ctx.r30 = 0x30303030u;
    ctx.r29 = 0x29292929u;
    ctx.r28 = 0x28282828u;
    ctx.r27 = 0x27272727u;
    ctx.r26 = 0x26262626u;
    ctx.f31 = 31.0;
    ctx.f30 = 30.0;
    return ctx;
}

// ctx is a copy, so the caller's registers, r1 included, still hold their entry values afterwards;
// Update relies on that.
uint32_t PoolTest::Run(PPCFunc* function, PPCContext ctx) {
    const uint64_t r1 = ctx.r1;
    function(ctx, image_.base());
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.r31, 0x31313131u);
    EXPECT_EQ(ctx.r30, 0x30303030u);
    EXPECT_EQ(ctx.r29, 0x29292929u);
    EXPECT_EQ(ctx.r28, 0x28282828u);
    EXPECT_EQ(ctx.r27, 0x27272727u);
    EXPECT_EQ(ctx.r26, 0x26262626u);
    EXPECT_EQ(ctx.f31, 31.0);
    EXPECT_EQ(ctx.f30, 30.0);
    EXPECT_EQ(Word(0), kPoison) << "nothing is written at guest page 0";
    return static_cast<uint32_t>(ctx.r3);
}

int32_t PoolTest::AddWave(uint32_t pool, uint32_t view, uint32_t n, uint32_t loop) {
    PPCContext ctx = Context();
    ctx.r3 = pool;
    ctx.r4 = view;
    ctx.r5 = n;
    ctx.r6 = loop;
    return static_cast<int32_t>(Run(sub_8210CE38, ctx));
}

int32_t PoolTest::Play(uint32_t pool, uint32_t view, uint32_t n, uint32_t loop, float volume, float ratio) {
    PPCContext ctx = Context();
    ctx.r3 = pool;
    ctx.r4 = view;
    ctx.r5 = n;
    ctx.r6 = 0x6666u;   // not read
    ctx.r7 = 0x7777u;   // not read
    ctx.r8 = loop;
    ctx.f1 = volume;
    ctx.f2 = ratio;
    return static_cast<int32_t>(Run(sub_8210E3E8, ctx));
}

void PoolTest::Walk(PPCFunc* function, uint32_t pool) {
    PPCContext ctx = Context();
    ctx.r3 = pool;
    Run(function, ctx);
}

void PoolTest::Update(uint32_t pool, uint64_t output_set) {
    PPCContext ctx = Context();
    ctx.r3 = pool;
    ctx.r4 = output_set;
    Run(sub_8210D378, ctx);
    EXPECT_EQ(image_.Read<uint64_t>(static_cast<uint32_t>(ctx.r1) + vp::frames::kOutputSetSlot), output_set)
        << "the caller's copy of the output set";
}

PoolWords PoolTest::Words(uint32_t pool) const {
    PoolWords w;
    w.table = Word(pool + vp::pool::kClassTable);
    for (uint32_t k = 0; k < 4; ++k) {
        w.slots[k] = Word(pool + vp::pool::Slot(k));
        w.marks[k] = Word(pool + vp::pool::Mark(k));
    }
    w.count = Word(pool + vp::pool::kCount);
    return w;
}

// Resets guest memory and nothing else: calls_, states_ and next_creation_ carry on, and a test
// that restarts the voice numbers has to clear them itself.
void PoolTest::NewPool(uint32_t pool) const {
    SetWord(pool + vp::pool::kClassTable, vp::pool::kClassTableValue);
    for (uint32_t at = 4; at < vp::pool::kBytes; at += 4) SetWord(pool + at, 0);
}

}  // namespace voice_pools_test
