// Binding XACT's sound bank to its wave banks in both forms, over an engine
// whose lists the test links: the earlier of two same-named wave banks bound
// and then cached, a wave bank with +252 = 0 never bound, names that are a
// proper prefix either way not matching, the GetName guard; letting the wave
// banks go (a bank with a listener of its own left to XACT's own code); a
// wave bank going away; and the engine's walk clearing it from every bank.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guest/byte_order.h"
#include "memory/crt_allocators.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "records/xact_sound_bank.h"
#include "records/xact_wave_bank.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/xact_sound_bank_file.h"
#include "support/xact_wave_bank_file.h"
#include "xact/flags.h"
#include "xact_fixture.h"

namespace xact_test {
namespace {
namespace QEL_TEST_UNIT {

namespace xb = ::xact::bank;
namespace xn = ::xact::engine;
namespace xw = ::xact::wave_bank;
namespace bankfile = ::test_support::xact_bank;
namespace wave = ::test_support::xact_wave;

constexpr uint32_t kEngine = test_support::kScratch + 0x0800u;
constexpr uint32_t kBank = test_support::kScratch + 0x1000u;
constexpr uint32_t kImage = test_support::kScratch + 0x1200u;
constexpr uint32_t kTable = test_support::kScratch + 0x1400u;
constexpr uint32_t kWaveBanks = test_support::kScratch + 0x2000u;  // 0x200 apart
constexpr uint32_t kNames = test_support::kScratch + 0x4000u;      // their data headers, 0x40 apart
constexpr uint32_t kOtherTable = test_support::kScratch + 0x6000u;
constexpr uint32_t kOtherName = 0x825D8F24u;  // another class's GetName

const char* const kWaveNames[] = {"Engines", "Ambience", "Engines", "Crow", "Crowds", "Music"};

class BankBinding : public XactTest {
protected:
    BankBinding() {
        bankfile::WriteBankClassTable(image_);
        image_.Write<uint32_t>(xb::kClassTable + xb::kSlotWaveBankNames, xact::fn::kBankGetWaveBankNames);
        image_.PlaceInLookupTable(xact::fn::kBankGetWaveBankNames, &sub_825C7B70);
        wave::WriteWaveBankClassTable(image_);
        bankfile::Description d;
        d.wave_banks = {"Ambience", "Engines", "Crowd", "Music"};
        d.simple_cues = {1};
        bankfile::Write(image_, kImage, d);
        bankfile::PlaceBank(image_, kBank, kImage, 0x100);
        PPCContext ctx = Context(kBank, kEngine);
        __imp__sub_825C79B8(ctx, image_.base());
        Put(kBank + xb::kHeader, kImage);
        Put(kBank + xb::kWaveBanks, kTable);
        for (uint32_t k = 0; k < 4; ++k) Put(kTable + 4 * k, 0);
        Sentinel(xn::kSoundBanks);
        Sentinel(xn::kWaveBanks);
        for (uint32_t k = 0; k < 6; ++k) {
            const uint32_t w = WaveBank(k);
            wave::Description data;
            data.name = kWaveNames[k];
            PPCContext c = Context(w, kEngine);
            __imp__sub_825C8310(c, image_.base());
            Put(w + xw::kData, wave::Write(image_, kNames + 0x40 * k, data).header);
            Put(w + xw::kBindable, k == 1 ? 0 : 1);  // "Ambience" is never bound
            Link(xn::kWaveBanks, w + xn::kWaveBankLink);
        }
    }
    static uint32_t WaveBank(uint32_t k) { return kWaveBanks + 0x200 * k; }
    void Sentinel(uint32_t at) const {
        Put(kEngine + at + 4, kEngine + at);
        Put(kEngine + at + 8, kEngine + at);
    }
    // Appends a link to the engine's circular list at `at`.
    void Link(uint32_t at, uint32_t link) const {
        const uint32_t sentinel = kEngine + at;
        const uint32_t last = W(sentinel + 8);
        Put(link + 4, sentinel);
        Put(link + 8, last);
        Put(last + 4, link);
        Put(sentinel + 8, link);
    }
    test_support::DifferentialOutcome Both(PPCFunc* function, uint32_t r3, uint32_t r4) {
        test_support::FreshHeap heap(image_);
        const PPCContext ctx = Context(r3, r4);
        return test_support::RunBothFormsOnFreshHeaps(heap, image_, ctx, function, FLAGS_native_xact_storage_(),
                                                      Frames(ctx));
    }
    // Runs `function` on the image itself (the switch as it is).
    uint64_t Run(PPCFunc* function, uint32_t r3, uint32_t r4) {
        PPCContext ctx = Context(r3, r4);
        function(ctx, image_.base());
        return ctx.r3;
    }
};

TEST_F(BankBinding, WaveBanksAreBoundByExactNameAndCached) {
    struct Case {
        const char* what;
        uint32_t index;
        uint64_t r3;
    };
    const Case cases[] = {
        {"the earlier of two named Engines", 1, WaveBank(0)},
        {"Ambience, whose +252 is 0", 0, 0},
        {"Crowd, between Crow and Crowds", 2, 0},
        {"Music, the last of the list", 0x103, WaveBank(5)},
    };
    for (const Case& c : cases) {
        const auto outcome = Both(&sub_825C7218, kBank, c.index);
        ExpectSame(outcome, c.what);
        EXPECT_EQ(outcome.native.r3, c.r3) << c.what;
        EXPECT_EQ(outcome.translated.r3, c.r3) << c.what;
    }
    // Bound on the image itself: the slot holds it and the bank is its listener.
    EXPECT_EQ(Run(&sub_825C7218, kBank, 1), WaveBank(0));
    EXPECT_EQ(W(kTable + 4), WaveBank(0));
    const uint32_t head = W(WaveBank(0) + xw::kPool + xact::pool::kHead);
    EXPECT_EQ(W(head + xact::node::kValue), kBank + xb::kWaveListener);
    // Cached: with the wave bank's name changed the call still answers it,
    // and in both forms alike.
    image_.WriteText(W(WaveBank(0) + xw::kData) + 8, "Other");
    const auto cached = Both(&sub_825C7218, kBank, 1);
    ExpectSame(cached, "cached");
    EXPECT_EQ(cached.native.r3, WaveBank(0));
}

TEST_F(BankBinding, AnotherClassesGetNameTakesTheTranslatedPath) {
    // Wave bank 4 ("Crowds") answers "Crowd" through another class's GetName.
    test_support::FakeCallees fakes(image_);
    const uint32_t crowd = kNames + 0x40 * 6;
    image_.WriteText(crowd, "Crowd");
    fakes.Bind(kOtherName, [crowd](PPCContext& ctx, uint8_t*) { ctx.r3 = crowd; });
    for (uint32_t k = 0; k < 32; k += 4) Put(kOtherTable + k, W(xw::kClassTable + k));
    Put(kOtherTable + xw::kSlotName, kOtherName);
    Put(WaveBank(4), kOtherTable);
    const auto outcome = Both(&sub_825C7218, kBank, 2);
    ExpectSame(outcome, "another class's GetName");
    EXPECT_EQ(outcome.native.r3, WaveBank(4));
}

TEST_F(BankBinding, ReleasingTheWaveBanks) {
    // The tables from the heap, two wave banks bound, then released: each
    // lets the bank go, both tables are freed and cleared.
    test_support::FreshHeap heap(image_);
    std::vector<uint64_t> results;
    const PPCContext start = Context(kBank);
    const auto outcome = test_support::RunBothFormsOnFreshHeaps(
        heap, image_, start,
        [&](PPCContext& ctx, uint8_t* base) {
            results.clear();
            const auto put = [base](uint32_t at, uint32_t v) { guest::store_be<uint32_t>(base, at, v); };
            const auto w = [base](uint32_t at) { return guest::load_be<uint32_t>(base, at); };
            const uint32_t table = memory::crt::XMemAlloc(base, 16, xb::kTableAttributes);
            for (uint32_t k = 0; k < 4; ++k) put(table + 4 * k, 0);
            put(kBank + xb::kWaveBanks, table);
            put(kBank + xb::kInstanceCounts, memory::crt::XMemAlloc(base, 8, xb::kTableAttributes));
            for (const uint32_t index : {1u, 3u}) {
                ctx.r3 = kBank;
                ctx.r4 = kGarbage | index;
                sub_825C7218(ctx, base);
            }
            ctx.r3 = kBank;
            sub_825C6A20(ctx, base);
            results.push_back(ctx.r3);
            EXPECT_EQ(w(kBank + xb::kWaveBanks), 0u);
            EXPECT_EQ(w(kBank + xb::kInstanceCounts), 0u);
            for (const uint32_t k : {0u, 5u}) {
                EXPECT_EQ(w(WaveBank(k) + xw::kPool + xact::pool::kCount), 0u) << "wave bank " << k << " lists the bank";
            }
            // Nothing left to let go: 0.
            ctx.r3 = kBank;
            sub_825C6A20(ctx, base);
            results.push_back(ctx.r3);
        },
        FLAGS_native_xact_storage_(), Frames(start));
    ExpectSame(outcome, "release");
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], 0u);
}

TEST_F(BankBinding, ABankWithAListenerOfItsOwnIsLeftToXactsCode) {
    test_support::FakeCallees fakes(image_);
    fakes.Bind(xact::work::kReleaseWithListeners, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x4E1Eu; });
    fakes.Bind(xact::work::kGoneWithListeners, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0x60E5u; });
    Put(kBank + xb::kListenerCount, 1);
    Put(kBank + xb::kListenerHead, 0x40C0E000u);
    const auto release = Both(&sub_825C6A20, kBank, 0);
    ExpectSame(release, "release with a cue");
    EXPECT_EQ(release.native.r3, 0x4E1Eu);
    const auto gone = Both(&sub_825C7798, kBank + xb::kWaveListener, WaveBank(0) + xw::kListenerHost);
    ExpectSame(gone, "a wave bank going, with a cue");
    EXPECT_EQ(gone.native.r3, 0x60E5u);
    EXPECT_EQ(fakes.Calls().size(), 4u);
}

TEST_F(BankBinding, AWaveBankGoingAway) {
    Run(&sub_825C7218, kBank, 1);
    const uint32_t host = WaveBank(0) + xw::kListenerHost;
    const auto gone = Both(&sub_825C7798, kBank + xb::kWaveListener, host);
    ExpectSame(gone, "the bank's registration");
    EXPECT_EQ(gone.native.r3, WaveBank(0) + xw::kPool);
    const auto null_bank = Both(&sub_825C7798, xb::kWaveListener, host);
    ExpectSame(null_bank, "a null bank");
    EXPECT_EQ(null_bank.native.r3, host) << "no node holds 0";
}

TEST_F(BankBinding, TheEngineForgetsAWaveBankInEveryBank) {
    // Three banks: kBank with the wave bank in slots 1 and 3 (the first
    // cleared), one without a table, then one with it in slot 0.
    const uint32_t second = kBank + 0x400, third = kBank + 0x800;
    const uint32_t third_table = kTable + 0x40;
    bankfile::PlaceBank(image_, second, kImage, 0x100);
    bankfile::PlaceBank(image_, third, kImage, 0x100);
    Put(third + xb::kWaveBanks, third_table);
    for (uint32_t k = 0; k < 4; ++k) Put(third_table + 4 * k, k == 0 ? WaveBank(2) : 0);
    Put(kTable + 4, WaveBank(2));
    Put(kTable + 12, WaveBank(2));
    const auto empty = Both(&sub_825C0408, kEngine, WaveBank(2));
    ExpectSame(empty, "no sound banks");
    EXPECT_EQ(empty.native.r3, kEngine);
    for (const uint32_t b : {kBank, second, third}) Link(xn::kSoundBanks, b + xn::kBankLink);
    const auto outcome = Both(&sub_825C0408, kEngine, WaveBank(2));
    ExpectSame(outcome, "three banks");
    EXPECT_EQ(outcome.native.r3, kImage) << "the last bank's image";
    Run(&sub_825C0408, kEngine, WaveBank(2));
    EXPECT_EQ(W(kTable + 4), 0u);
    EXPECT_EQ(W(kTable + 12), WaveBank(2)) << "only the first slot";
    EXPECT_EQ(W(third_table), 0u);
    // The last bank without a table: r3 is that bank.
    Put(third + xb::kWaveBanks, 0);
    const auto last_bare = Both(&sub_825C0408, kEngine, WaveBank(2));
    ExpectSame(last_bare, "the last bank without a table");
    EXPECT_EQ(last_bare.native.r3, third);
    // A bank of another class with a table: the native declines before any
    // write, and the translated walk gives the same words.
    for (uint32_t k = 0; k < 0x80; k += 4) Put(kOtherTable + k, W(xb::kClassTable + k));
    Put(kOtherTable + xb::kSlotHeader, 0x825D8F28u);
    image_.PlaceInLookupTable(0x825D8F28u, &sub_825C7AA8);
    Put(second, kOtherTable);
    Put(second + xb::kWaveBanks, kTable + 0x80);
    const auto other = Both(&sub_825C0408, kEngine, WaveBank(2));
    ExpectSame(other, "another class in the list");
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace xact_test
