// The string table's formatting: Strings::FormatV of a screen's string with
// a nested string and grouped numbers (a result screen's line), translated
// against the host model of the same rules. Counters: nanoseconds per
// formatted string. The font's draw pass is not built yet and has no
// benchmark here.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "number_tables.h"
#include "qel_pch.h"
#include "records/strings_font.h"
#include "strings_model.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace {

namespace sf = strings_font;
namespace st = strings_font::strings;
namespace sm = strings_font_test;

constexpr uint32_t kStrings = test_support::kScratch + 0x10000;
constexpr uint32_t kBank = test_support::kScratch + 0x100000;
constexpr uint32_t kPage = test_support::kScratch + 0x400000;
constexpr uint32_t kArguments = test_support::kScratch + 0x420000;

const std::vector<std::u16string> kBankStrings = {
    u"Race \xFFF5 of \xFFF5: \xFFD3 points (\xFFD7), best lap \xFFE9 s",
    u"rank \xFFF5, \xFFD3 credits",
};
const std::vector<uint64_t> kSlots = {3, 8, 1234567, 1, 0x4059000000000000ull /* 100.0 */, 0};

struct Screen {
    test_support::GuestImage image;
    PPCContext ctx = test_support::MakeContext();
    sm::model::Banks banks;
    Screen() {
        test_support::physics::WriteTitleConstants(image, test_support::physics::ConstantSet::kPlausible);
        number_test::WriteNumberTables(image);
        const std::vector<uint8_t> bytes = sm::BankBytes(kBankStrings);
        image.WriteBytes(kBank, bytes);
        image.Write<uint32_t>(kStrings + st::kBankData, kBank);
        image.Write<uint32_t>(kStrings + st::kBankLoaded, 1);
        image.Write<uint32_t>(kStrings + st::kBankSizes, static_cast<uint32_t>(bytes.size()));
        image.Write<uint32_t>(kStrings + st::kHeldMask, 1);
        for (size_t k = 0; k < kSlots.size(); ++k) image.Write<uint64_t>(kArguments + 8 * static_cast<uint32_t>(k), kSlots[k]);
        banks.strings[0] = kBankStrings;
    }
};

void BM_FormatVTranslated(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        s.image.Write<uint16_t>(kPage, 0);
        s.ctx.r3 = kStrings;
        s.ctx.r4 = kPage;
        s.ctx.r5 = 0;
        s.ctx.r6 = kArguments;
        sub_8210A990(s.ctx, s.image.base());
        benchmark::DoNotOptimize(s.ctx.r3);
    }
}
BENCHMARK(BM_FormatVTranslated);

void BM_FormatVHostModel(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        std::u16string text = sm::model::Format(s.image, s.banks, 0, kSlots, true);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_FormatVHostModel);

}  // namespace
