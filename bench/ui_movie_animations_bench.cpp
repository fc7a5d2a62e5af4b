// The UI movies' animation starts and stops on a long play list: a named
// start appended behind 30 entries and its stop (the loop list searched,
// the play list scanned to the end, the entry applied and removed), the
// translated PlayNamed and StopNamed against the host model of the links.
// The application itself answers at once here (the suite's stand-in).
// Counter: nanoseconds per start and stop.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "list_model.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace {

namespace um = ui_movies;
namespace mv = ui_movies::movie;
namespace nm = ui_movies::named;

constexpr uint32_t kMovie = test_support::kScratch + 0x100000;
constexpr uint32_t kRecord = test_support::kScratch + 0x800;
constexpr uint32_t kScene = test_support::kScratch + 0x900;

struct LongList {
    test_support::GuestImage image;
    test_support::FakeCallees fakes{image};
    PPCContext ctx = test_support::MakeContext();
    LongList() {
        image.Write<float>(kRecord + um::animation::kLength, 2.0f);
        for (uint32_t n = 0; n < 3; ++n) {
            image.Write<uint32_t>(kMovie + mv::kNamed + nm::kBytes * n + nm::kScene, kScene);
            image.Write<uint32_t>(kMovie + mv::kNamed + nm::kBytes * n + nm::kAnimation, kRecord);
        }
        fakes.BindBody(um::fn::kApplyAnimation, [](PPCContext& c, uint8_t*) { c.r3 = 0; });
        ctx.r3 = kMovie;
        sub_8211A9E8(ctx, image.base());
        for (uint32_t k = 0; k < 30; ++k) PlayNamed(k % 2);
    }
    void PlayNamed(uint32_t n) {
        ctx.r3 = kMovie, ctx.r4 = n, ctx.r5 = 0, ctx.r6 = 0, ctx.r7 = 1, ctx.r8 = 0;
        sub_8211DAC8(ctx, image.base());
    }
};

void BM_PlayNamedAndStopTranslated(benchmark::State& state) {
    LongList l;
    for (auto _ : state) {
        l.PlayNamed(2);
        l.ctx.r3 = kMovie, l.ctx.r4 = 2;
        sub_8211DF20(l.ctx, l.image.base());
        benchmark::DoNotOptimize(l.ctx.r3);
    }
}
BENCHMARK(BM_PlayNamedAndStopTranslated);

void BM_PlayNamedAndStopHostModel(benchmark::State& state) {
    ui_movie_animations_test::ListModel play;
    std::array<uint32_t, 10> entry{0xFFFFFFFFu, 0xFFFFFFFFu, 0, kScene, kRecord, 0, 0, 0, 1, 0};
    for (uint32_t k = 0; k < 30; ++k) entry[2] = k % 2, play.Insert(play.count, entry);
    entry[2] = 2;
    for (auto _ : state) {
        play.Insert(play.count, entry);
        int found = -1;
        int p = 0;
        for (int link = play.next[ui_movie_animations_test::ListModel::kUsed]; link >= 0; link = play.next[link], ++p) {
            if (play.entries[play.slot[link]][2] == 2) {
                found = p;
                break;
            }
        }
        play.Remove(found);
        benchmark::DoNotOptimize(play.count);
    }
}
BENCHMARK(BM_PlayNamedAndStopHostModel);

}  // namespace
