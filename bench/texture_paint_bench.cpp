// The software painter, translated, against the host rasteriser of its tests
// (tests/dynamic_textures/paint_model.h), in one run (bench_support::RunPaired:
// rounds taken in turns, the ratio computed in this run; "native" in the
// counters is the translated code, "host" the model).
//
// DrawImage: one TexturePaint::DrawImage (0x820EE638) of a 256 x 256 source
// with random pixels and alphas into a 256 x 256 rectangle of a 256 x 256
// destination, at angle 0 (Arg 0) and pi/6 (Arg 1), scale (1, 1), on the
// plausible title words. Both sides are checked to agree pixel for pixel
// before the timing, and the destination is set back before each round. The
// figure is nanoseconds per destination pixel of the rectangle.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "dynamic_textures/paint_model.h"
#include "qel_pch.h"
#include "records/dynamic_texture.h"
#include "support/guest_image.h"
#include "support/paired.h"
#include "support/title_constants.h"

namespace {

namespace pm = dynamic_textures_test::paint_model;
namespace tp = texture_paint;
namespace tk = dynamic_texture_k;
using test_support::physics::ConstantSet;

constexpr int kRounds = 20;
constexpr int32_t kSize = 256;
constexpr uint32_t kSourceAt = test_support::kScratch + 0x10000;
constexpr uint32_t kDestinationAt = test_support::kScratch + 0x100000;
constexpr uint32_t kStack = test_support::kStackTop - 0x400;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

struct Painter {
    test_support::GuestImage image;
    pm::Image source{kSize, kSize, kSize, std::vector<uint32_t>(kSize * kSize)};
    pm::Image start{kSize, kSize, kSize, std::vector<uint32_t>(kSize * kSize)};
    pm::Image host = start;
    pm::Constants k;
    float angle;

    explicit Painter(float a) : angle(a) {
        test_support::physics::WriteTitleConstants(image, ConstantSet::kPlausible);
        k = {test_support::physics::TitleK(tk::kCentre, ConstantSet::kPlausible),
             test_support::physics::TitleK(tk::kZero, ConstantSet::kPlausible),
             test_support::physics::TitleK(tk::kWeightScale, ConstantSet::kPlausible)};
        std::mt19937 random(11);
        for (uint32_t& p : source.pixels) p = random();
        for (uint32_t& p : start.pixels) p = random();
        for (uint32_t i = 0; i < tp::kRectangleCount; ++i) {
            const uint32_t at = tk::kRectangles + tp::kEntrySize * i;
            image.Write<uint32_t>(at + tp::kEntryX0, 0);
            image.Write<uint32_t>(at + tp::kEntryY0, 0);
            image.Write<uint32_t>(at + tp::kEntryX1, kSize);
            image.Write<uint32_t>(at + tp::kEntryY1, kSize);
        }
        image.Write<uint32_t>(tk::kRowLength, kSize);
        for (int32_t i = 0; i < kSize * kSize; ++i) image.Write<uint32_t>(kSourceAt + 4 * i, source.pixels[i]);
    }
    void Reset() {
        for (int32_t i = 0; i < kSize * kSize; ++i) image.Write<uint32_t>(kDestinationAt + 4 * i, start.pixels[i]);
        host = start;
    }
    void Translated() {
        PPCContext ctx = test_support::MakeContext(kStack);
        ctx.r3 = 0;
        ctx.r4 = 0;
        ctx.r5 = 0x0000020000000000ull;
        ctx.r6 = kSize;
        ctx.r7 = uint64_t{kSize} << 48;
        ctx.r8 = 0;
        ctx.f1 = angle;
        image.Write<uint32_t>(kStack + tp::kArgScale, Bits(1.0f));
        image.Write<uint32_t>(kStack + tp::kArgScale + 4, Bits(1.0f));
        image.Write<uint32_t>(kStack + tp::kArgSource, kSourceAt);
        image.Write<uint32_t>(kStack + tp::kArgDestination, kDestinationAt);
        sub_820EE638(ctx, image.base());
    }
    void Host() { pm::DrawImage(host, {0, 0, kSize, kSize}, source, false, angle, {0.0f, 0.0f}, {1.0f, 1.0f}, k); }
};

void BM_DrawImage(benchmark::State& state) {
    Painter painter(state.range(0) == 0 ? 0.0f : 0.5235988f);
    painter.Reset();
    painter.Translated();
    painter.Host();
    for (int32_t i = 0; i < kSize * kSize; ++i)
        if (painter.image.Read<uint32_t>(kDestinationAt + 4 * i) != painter.host.pixels[i]) {
            std::fprintf(stderr, "texture paint bench: pixel %d differs from the model\n", i);
            std::abort();
        }
    auto translated = [&] {
        painter.Translated();
        return int64_t{kSize} * kSize;
    };
    auto host = [&] {
        painter.Host();
        return int64_t{kSize} * kSize;
    };
    bench_support::PairedTimes times;
    for (auto _ : state) times = bench_support::RunPaired(kRounds, translated, host, [&] { painter.Reset(); });
    bench_support::Report(state, times);
}
BENCHMARK(BM_DrawImage)->Arg(0)->Arg(1)->Iterations(1);

}  // namespace
