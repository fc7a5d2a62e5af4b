// What the pools refuse: hostile wave bank images (data or loop regions
// leaving the block the image was read into, loop products past 32 bits, a
// view never filled, an image of no known block), bad waves, and the lines
// that say so; and pools, views and images at the top of the window.
#include <gtest/gtest.h>

#include "pool_fixture.h"
#include "qel_pch.h"
#include "support/once_log_child.h"

namespace voice_pools_test {
namespace {

// One case per row: the wave goes alone into a fresh bank, `loop` is the flag handed to AddWave,
// and `admitted` says whether slot 0 or -1 must come back. The flag matters because a loop region
// counts only when the wave is asked to loop.
struct Hostile {
    const char* name;
    wb::Wave wave;
    bool loop;
    bool admitted;
};

// Four bytes a frame, so Stereo16(100) carries 400 bytes of data and a loop given in frames is
// multiplied by 4 to get its bytes.
wb::Wave Stereo16(uint32_t frames) { return wb::Wave{.channels = 2, .sixteen_bit = true, .frames = frames}; }
// Takes the wave by value, so each row changes its own copy. The change is a plain function
// pointer, so the lambdas passed in can't capture.
wb::Wave With(wb::Wave w, void (*change)(wb::Wave&)) {
    change(w);
    return w;
}

// The one wave's bank is 64 + 96 + 24 header and entry bytes, 192 with the
// alignment, then the wave's data: a 100-frame stereo 16-bit wave ends the
// image at 592. An offset of 0xFFFFFF30 wraps the data to 16 bytes before
// the image.
const Hostile kHostile[] = {
    {"OffsetPastTheImage", With(Stereo16(100), [](wb::Wave& w) { w.offset = 400; }), false, false},
    {"OffsetJustInside", With(Stereo16(100), [](wb::Wave& w) { w.offset = 0; w.length = 400; }), false, true},
    {"LengthOneBytePast", With(Stereo16(100), [](wb::Wave& w) { w.length = 401; }), false, false},
    {"OffsetWrappingBelowTheImage", With(Stereo16(100), [](wb::Wave& w) { w.offset = 0xFFFFFF30u; w.length = 8; }), false, false},
    {"LengthOfFourGigabytes", With(Stereo16(100), [](wb::Wave& w) { w.length = 0xFFFFFFFFu; }), false, false},
    {"LoopEndingAtTheImagesEnd", With(Stereo16(100), [](wb::Wave& w) { w.loop_start = 40; w.loop_length = 60; }), true, true},
    {"LoopOneFramePast", With(Stereo16(100), [](wb::Wave& w) { w.loop_start = 40; w.loop_length = 61; }), true, false},
    {"LoopPastButNotLooping", With(Stereo16(100), [](wb::Wave& w) { w.loop_start = 40; w.loop_length = 6100; }), false, true},
    {"LoopStartProductOverflows", With(Stereo16(100), [](wb::Wave& w) { w.loop_start = 0x40000000u; w.loop_length = 1; }), true, false},
    {"LoopLengthProductOverflows", With(Stereo16(100), [](wb::Wave& w) { w.loop_start = 0; w.loop_length = 0x40000001u; }), true, false},
    {"LoopProductsWrapToInside", With(Stereo16(100), [](wb::Wave& w) { w.entry_loop_start = 0x40000000u; w.entry_loop_length = 0x40000004u; }), true, false},
};

class ImageTest : public PoolTest {};

TEST_P(ImageTest, HostileImagesAreRefusedAndTheBytesAfterTheImageStayAsTheyWere) {
    for (const Hostile& c : kHostile) {
        SCOPED_TRACE(c.name);
        // An admitted wave takes a slot, so without a new pool the next admitted case wouldn't get
        // slot 0.
        NewPool();
        calls_.clear();
        wb::Bank bank;
        bank.waves = {c.wave};
        const uint32_t bytes = wb::ImageBytes(bank);
        // The guard words go in before the image is written, so the check at the end of the loop
        // covers both the writing of the image and AddWave. They start right at the image's end.
        for (uint32_t k = 0; k < 64; k += 4) SetWord(kBankAt + bytes + k, kPoison);
        const wb::Written w = UseBank(bank);
        // Stops the test if the image isn't the size the guard was placed by, since the guard
        // would then lie inside the image or away from its end.
        ASSERT_EQ(w.bytes, bytes);
        const int32_t slot = AddWave(kPool, kView, 0, c.loop);
        if (c.admitted) {
            EXPECT_EQ(slot, 0);
            EXPECT_EQ(calls_.size(), 2u) << Describe(calls_);
        } else {
            EXPECT_EQ(slot, -1);
            EXPECT_TRUE(calls_.empty()) << Describe(calls_);
            // A refusal leaves the pool's words as those of an empty pool: no slot is taken.
            EXPECT_EQ(Words(), PoolWords{});
        }
        for (uint32_t k = 0; k < 64; k += 4) EXPECT_EQ(Word(kBankAt + bytes + k), kPoison);
    }
}

TEST_P(ImageTest, AViewNeverFilledOrAnImageOfNoKnownBlockMakesNoVoice) {
    wb::Bank bank;
    bank.waves = {Stereo16(10)};
    UseBank(bank);
    // The same words in a view Init never filled.
    constexpr uint32_t kCopy = kView + 0x100;
    // The copy has the six words of a good view, so only its address differs. The image's block is
    // kept by the view's address when Init runs, not in these words, and so AddWave finds no size
    // for the copy.
    for (uint32_t k = 0; k < 24; k += 4) SetWord(kCopy + k, Word(kView + k));
    EXPECT_EQ(AddWave(kPool, kCopy, 0, 0), -1);
    // An image where no region starts.
    wb::Write(image_, kBankAt + 0x10000, bank);
    PPCContext ctx = Context();
    ctx.r3 = kView;
    ctx.r4 = kBankAt + 0x10000;
    // Init runs again on the view that UseBank had filled, so the size kept from the good image
    // must give way to none. Were the old one left, the wave would be measured against the wrong
    // block.
    Run(sub_8210C9D8, ctx);
    EXPECT_EQ(AddWave(kPool, kView, 0, 0), -1);
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(Words(), PoolWords{});
}

TEST_P(ImageTest, BadWavesMakeNoVoiceAndPlaySetsNoVolumeOrPitch) {
    wb::Bank bank;
    // Wave 0 is good; waves 1 and 2 have tags that the bank refuses. The loop below adds n = 3,
    // just at the count, and n = -1.
    bank.waves = {Stereo16(10), wb::Wave{.tag = 1}, wb::Wave{.tag = 3}};
    UseBank(bank);
    for (uint32_t n : {1u, 2u, 3u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(AddWave(kPool, kView, n, 1), -1);
        EXPECT_EQ(Play(kPool, kView, n, 1, 1.0f, 2.0f), -1);
    }
    EXPECT_TRUE(calls_.empty()) << Describe(calls_);
    EXPECT_EQ(Words(), PoolWords{});
    // The good wave still gets slot 0 from the same pool, which shows that the eight refusals
    // before it used up no slot.
    EXPECT_EQ(Play(kPool, kView, 0, 0, 1.0f, 2.0f), 0);
}

// The lines, in a child of their own (the rate limit belongs to the process).
TEST_P(ImageTest, EachRefusalSaysWhichWaveOfWhichBankUpToTheRateLimit) {
    const std::string text = test_support::LogOfAChild("QEL_VOICE_POOL_REFUSALS_LOG", "voice-pool-refusals", [this] {
        wb::Bank bank;
        // One wave for each kind of refusal: data far past the image, a refused tag, a loop start
        // of 2^32 bytes, and a loop of 1,000 frames (4,000 bytes) over 400 bytes of data. The last
        // two are refused for their loops only, so they're added with the loop flag set.
        bank.waves = {With(Stereo16(100), [](wb::Wave& w) { w.offset = 0x10000; }), wb::Wave{.tag = 1},
                      With(Stereo16(100), [](wb::Wave& w) { w.loop_start = 0x40000000u; }),
                      With(Stereo16(100), [](wb::Wave& w) { w.loop_length = 1000; })};
        UseBank(bank);
        for (uint32_t k = 0; k < 24; k += 4) SetWord(kView + 0x100 + k, Word(kView + k));
        AddWave(kPool, kView, 0, 0);
        AddWave(kPool, kView, 1, 0);
        AddWave(kPool, kView, 2, 1);
        AddWave(kPool, kView, 3, 1);
        AddWave(kPool, kView + 0x100, 0, 0);
        // Five refusals have been logged by now. Three of these six bring the lines to eight, and
        // the other three give only the one line saying that further ones are not logged.
        for (int k = 0; k < 6; ++k) AddWave(kPool, kView, 0, 0);
    });
    auto count = [&](const std::string& needle) {
        size_t n = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    };
    // One from the first call and three from the closing loop. The address in the line is the
    // view's, not the image's, which is why the copied view shows up as 40000300.
    EXPECT_EQ(count("wave 0 of wave bank 40000200 has data outside its image"), 4u) << text;
    EXPECT_EQ(count("wave 1 of wave bank 40000200 is refused by its bank"), 1u) << text;
    EXPECT_EQ(count("wave 2 of wave bank 40000200 has a loop region whose bytes overflow 32 bits"), 1u) << text;
    EXPECT_EQ(count("wave 3 of wave bank 40000200 has a loop region outside its image"), 1u) << text;
    EXPECT_EQ(count("wave 0 of wave bank 40000300 has no image of a known size"), 1u) << text;
    EXPECT_EQ(count("further refused waves are not logged"), 1u) << text;
    EXPECT_EQ(count("; no voice is made"), 8u) << text;
}

// An image ending at 2^32, then a view ending there with a pool just below it.
TEST_P(ImageTest, ImagesViewsAndPoolsAtTheTopOfTheWindow) {
    wb::Bank bank;
    bank.waves = {With(Stereo16(100), [](wb::Wave& w) { w.loop_start = 40; w.loop_length = 60; }),
                  With(Stereo16(100), [](wb::Wave& w) { w.loop_start = 40; w.loop_length = 61; })};
    const uint32_t bytes = wb::ImageBytes(bank);
    // The subtraction is done in 64 bits, as 2^32 doesn't fit in 32; the result does, and puts the
    // image's last byte at 0xFFFFFFFF.
    const uint32_t at = static_cast<uint32_t>(0x100000000ull - bytes);
    const wb::Written w = UseBank(bank, at, kView);
    // Widened before adding: in 32 bits this end would wrap to 0.
    ASSERT_EQ(static_cast<uint64_t>(w.WaveData(1)) + w.lengths[1], 0x100000000ull);
    EXPECT_EQ(AddWave(kPool, kView, 0, 1), 0);
    EXPECT_EQ(AddWave(kPool, kView, 1, 0), 1) << "the last wave's data ends at 2^32";
    // Its loop of 40 + 61 frames ends 404 bytes into the data, 4 past 2^32. In 32 bits that end
    // wraps to 4, which a plain comparison would take as inside.
    EXPECT_EQ(AddWave(kPool, kView, 1, 1), -1) << "its loop region would pass 2^32";
    PoolModel model;
    // The model takes the loop in bytes: 40 frames are 160 and 60 are 240. The wave added without
    // looping has 0 and 0, though its entry holds a loop.
    model.AddWave({w.WaveData(0), 400, 160, 240}, true);
    model.AddWave({w.WaveData(1), 400, 0, 0}, false);
    EXPECT_EQ(calls_, model.calls) << Describe(calls_);
    EXPECT_EQ(Words(), model.words);

    constexpr uint32_t kTopView = 0xFFFFFFE8u;          // 24 bytes up to 2^32
    constexpr uint32_t kTopPool = kTopView - 40;        // 40 bytes up to the view
    NewPool(kTopPool);
    calls_.clear();
    const wb::Written again = UseBank(bank, kBankAt, kTopView);
    // The view's last word, at 0xFFFFFFFC, is the last one below 2^32.
    EXPECT_EQ(Word(kTopView + 20), again.data);
    EXPECT_EQ(AddWave(kTopPool, kTopView, 0, 1), 0);
    EXPECT_EQ(AddWave(kTopPool, kTopView, 1, 0), 1);
    PoolModel top;
    // The first half of the test already created two voices, and the creation count runs on across
    // pools; the refused wave didn't add to it.
    top.next_creation = 2;
    top.AddWave({again.WaveData(0), 400, 160, 240}, true);
    top.AddWave({again.WaveData(1), 400, 0, 0}, false);
    states_[top.words.slots[0]] = 4;  // finished
    states_[top.words.slots[1]] = 1;  // started
    // The pool and the model get the same voice states and the same 64-bit value, so their calls
    // and words can be compared directly.
    Update(kTopPool, 0x0102030405060708ull);
    top.Update(states_, 0x0102030405060708ull);
    EXPECT_EQ(calls_, top.calls) << Describe(calls_);
    EXPECT_EQ(Words(kTopPool), top.words);
    // After this walk over a pool that held voices, its words must again be those of an empty one.
    Walk(sub_8210D320, kTopPool);
    EXPECT_EQ(Words(kTopPool), PoolWords{});
}

INSTANTIATE_TEST_SUITE_P(Sets, ImageTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace voice_pools_test
