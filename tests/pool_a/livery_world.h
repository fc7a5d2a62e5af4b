// A car body object for the layer and request tests: the pool-A image with
// one kind-0 object whose ModelParams name no layer until a test names some,
// its first texture pair's words pointing at a texture of the fixture's
// geometry in guest memory, and the texture functions (BuildEntry, the
// painter, the conversion, the creation) as recording fakes: BuildEntry
// writes a descriptor of its own per call and hands back pixels of its own,
// the conversion and the creation store new words of their own.
#pragma once

#include <bit>
#include <cstdint>
#include <mutex>
#include <vector>

#include "guest/byte_order.h"
#include "records/dynamic_texture.h"
#include "records/model_config.h"
#include "records/pool_a.h"
#include "records/tga_image.h"
#include "support/pool_a_image.h"

namespace test_support::pool_a::livery_world {

namespace lv = ::pool_a::livery;
namespace pe = param_entry;

inline constexpr uint32_t kBuildEntry = 0x820ED020u;
inline constexpr uint32_t kPaint = 0x820EE638u;
inline constexpr uint32_t kCompress = 0x820ED090u;
inline constexpr uint32_t kCreate = 0x820ECF08u;
inline constexpr uint32_t kVirtualFree = 0x82295330u;

// The composed texture's pixels (the fixture's geometry, 4 bytes a texel).
inline constexpr uint32_t kTexture = 0x4A600000u;
inline constexpr uint32_t kTextureBytes = 4 * kTextureWidth * kTextureHeight;
inline constexpr uint32_t kComposedHeader = 0x4A680000u, kSecondHeader = 0x4A680100u, kSecondData = 0x4A690000u;
// What the fakes hand back: the n-th BuildEntry's pixels, the conversion's
// and creation's new words.
constexpr uint32_t LayerPixels(uint32_t n) { return 0x4A700000u + 0x100u * n; }
inline constexpr uint32_t kConvertedHeader = 0x4A6A0000u, kConvertedData = 0x4A6B0000u;
inline constexpr uint32_t kCreatedHeader = 0x4A6C0000u, kCreatedData = 0x4A6D0000u;
// The descriptor BuildEntry writes: bytes 20 n + i, with its width and height.
inline constexpr uint16_t kLayerWidth = 24, kLayerHeight = 12;

// The painter's stack words as recorded: the scale row, source, two
// destinations.
inline const std::vector<uint32_t> kPaintStack{96, 100, 104, 108, 116, 132, 140};

// One painter call with its full registers.
struct PaintCall {
    uint64_t r3, r4, r5, r6, r7, r8, r9;
    uint64_t f1;
    uint32_t lr;
    std::vector<uint32_t> stack;  // kPaintStack's words
};

class LiveryWorld {
public:
    // With `fake_painting` false, BuildEntry and the painter run as built.
    explicit LiveryWorld(ConstantSet set, uint32_t object = kObjects, bool fake_painting = true)
        : w({.constants = set}), object_(object) {
        const GuestImage& im = w.image();
        for (uint32_t at = 0; at < lv::kSize; at += 4) im.Write<uint32_t>(object_ + at, 0);
        for (uint32_t e = 0; e < lv::kEntries; ++e) SetIndex(e, -1);
        im.Write<uint32_t>(object_ + lv::kPoolRecord, kPoolA);
        im.Write<uint32_t>(object_ + lv::kComposedHeader, kComposedHeader);
        im.Write<uint32_t>(object_ + lv::kComposedData, kTexture);
        im.Write<uint32_t>(object_ + lv::kSecondHeader, kSecondHeader);
        im.Write<uint32_t>(object_ + lv::kSecondData, kSecondData);
        if (fake_painting) FakePainting();
        w.s.Fake(kCompress, [this](PPCContext& ctx, uint8_t*) {
            w.image().Write<uint32_t>(static_cast<uint32_t>(ctx.r5), kConvertedHeader);
            w.image().Write<uint32_t>(static_cast<uint32_t>(ctx.r6), kConvertedData);
        });
        w.s.Fake(kCreate, [this](PPCContext& ctx, uint8_t*) {
            w.image().Write<uint32_t>(static_cast<uint32_t>(ctx.r6), created_ ? kCreatedHeader : 0);
            w.image().Write<uint32_t>(static_cast<uint32_t>(ctx.r7), created_ ? kCreatedData : 0);
            ctx.r3 = 1;
        });
    }

    void FakePainting() {
        w.s.Fake(kBuildEntry, [this](PPCContext& ctx, uint8_t*) {
            std::lock_guard lock(mutex_);
            const uint32_t n = builds_++;
            const GuestImage& g = w.image();
            for (uint32_t i = 0; i < 20; ++i) g.Write<uint8_t>(static_cast<uint32_t>(ctx.r3) + i, uint8_t(20 * n + i));
            g.Write<uint16_t>(static_cast<uint32_t>(ctx.r3) + tga_header::kWidth, width_);
            g.Write<uint16_t>(static_cast<uint32_t>(ctx.r3) + tga_header::kHeight, height_);
            g.Write<uint32_t>(static_cast<uint32_t>(ctx.r6), pixels_given_ ? LayerPixels(n) : 0);
            ctx.r3 = 1;
        });
        w.s.Fake(kPaint, [this](PPCContext& ctx, uint8_t* base) {
            PaintCall call{ctx.r3, ctx.r4, ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9,
                           std::bit_cast<uint64_t>(ctx.f1), static_cast<uint32_t>(ctx.lr), {}};
            for (uint32_t offset : kPaintStack)
                call.stack.push_back(guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r1 + offset)));
            std::lock_guard lock(mutex_);
            paints_.push_back(std::move(call));
        });
    }

    uint32_t object() const { return object_; }
    uint32_t Word(uint32_t offset) const { return w.Word(object_ + offset); }
    void PutWord(uint32_t offset, uint32_t value) const { w.Put(object_ + offset, value); }

    // Entry e: 0..5 the first six, 6 + i group entry i.
    static uint32_t EntryOffset(uint32_t e) {
        return e < lv::kLayerCount ? lv::kLayers + lv::kEntrySize * e
                                   : lv::kGroupLayers + lv::kEntrySize * (e - lv::kLayerCount);
    }
    static uint32_t ParamsOffset(uint32_t e) {
        if (e < lv::kLayerCount) return lv::kLayerParams + pe::kSize * e;
        const uint32_t i = e - lv::kLayerCount, g = i / 6;
        return lv::kGroupParams[g] + pe::kSize * (i - 6 * g);
    }
    void SetIndex(uint32_t e, int32_t index) const { PutWord(ParamsOffset(e) + pe::kIndex, static_cast<uint32_t>(index)); }
    void SetKind(uint32_t e, uint32_t kind) const { PutWord(ParamsOffset(e) + pe::kKind, kind); }
    // The entry's words a painter call takes: flag, first row, float, second row.
    void SetLook(uint32_t e, uint32_t seed) const {
        const uint32_t p = ParamsOffset(e);
        PutWord(p + pe::kFlag, seed & 1);
        for (uint32_t word = 0; word < 4; ++word) {
            PutWord(p + pe::kRowA + 4 * word, 0x3F000000u + (seed << 8) + word);
            PutWord(p + pe::kRowB + 4 * word, 0x40000000u + (seed << 8) + word);
        }
        PutWord(p + pe::kValue, 0x3E000000u + seed);
    }
    uint32_t BlockState(uint32_t e, uint32_t second = 0) const {
        return Word(EntryOffset(e) + second + scene_core::resource_block::kState);
    }

    void Run(uint32_t address) { w.s.Run(address, object_); }

    std::vector<PaintCall> Paints() const {
        std::lock_guard lock(mutex_);
        return paints_;
    }
    void SetDescriptorSize(uint16_t width, uint16_t height) {
        width_ = width;
        height_ = height;
    }

    PoolAImage w;
    bool pixels_given_ = true;  // BuildEntry hands back pixels (else 0, a refused file)
    bool created_ = true;       // the creation makes its texture (else both words 0)

private:
    uint32_t object_;
    mutable std::mutex mutex_;
    uint32_t builds_ = 0;
    uint16_t width_ = kLayerWidth, height_ = kLayerHeight;
    std::vector<PaintCall> paints_;
};

}  // namespace test_support::pool_a::livery_world
