// A guest world for the debug text: the title image's constants planted with
// values of our own (exact in binary, and unlike the title's, so that a copy
// of the title's numbers would show), a command list of the render queue,
// the font package's functions, operator new and delete faked, and the render
// buckets' Add recorded. The critical section is the engine's own.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <ostream>
#include <cstdint>
#include <string>
#include <vector>

#include "engine_sync/records.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "records/debug_text.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/render_recording.h"
#include "support/scoped_switch.h"

namespace debug_text_test {

namespace dt = debug_text;
using test_support::kScratch;

// The calls the text makes.
inline constexpr uint32_t kOperatorNew = 0x825A6880u;
inline constexpr uint32_t kOperatorDelete = 0x825A70E8u;
inline constexpr uint32_t kPackageConstruct = 0x82596E68u;
inline constexpr uint32_t kPackageLoad = 0x82596F68u;
inline constexpr uint32_t kPackageFind = 0x82596E88u;
inline constexpr uint32_t kPackageDestroy = 0x82597148u;
inline constexpr uint32_t kBucketsAdd = 0x8258EDC8u;

// The planted constants: a 10 x 20 cell, a 512-pixel atlas, k = z = 2, so
// that k / 512 = 1/256 and every coordinate below is exact.
inline constexpr float kGlyphWidth = 10.0f;
inline constexpr float kGlyphHeight = 20.0f;
inline constexpr float kAtlasSize = 512.0f;
inline constexpr float kOne = 2.0f;
inline constexpr float kDepth = 0.75f;

// Where the world keeps things.
inline constexpr uint32_t kHolder = kScratch + 0x100;   // the package holder operator new gives
inline constexpr uint32_t kFontData = kScratch + 0x200;
inline constexpr uint32_t kTexture = 0x4A7E0000u;       // what Find answers
inline constexpr uint32_t kFormat = kScratch + 0x1000;
inline constexpr uint32_t kBucket = 77;
inline constexpr uint32_t kListFill = 0xA5A5A5A5u;      // what the list's slots hold before recording

inline uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// The colour word a vertex carries for the record's red, green, blue, alpha.
inline constexpr uint32_t ColourWord(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

// A glyph as the vertices show it: the atlas cell read back from the
// top-left vertex's u and v, its place and colour.
struct Glyph {
    uint32_t code;
    float x, y;
    uint32_t colour;
    bool operator==(const Glyph&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Glyph& g) {
    return out << "{" << g.code << " at " << g.x << ", " << g.y << " colour " << std::hex << g.colour << std::dec << "}";
}

struct AddCall {
    uint32_t buckets, node, bucket;
    double depth;
};

class TextWorld : public testing::Test {
protected:
    explicit TextWorld(uint32_t list_capacity = test_support::kListCapacity) {
        image_.Write<uint32_t>(dt::kGlyphWidth, Bits(kGlyphWidth));
        image_.Write<uint32_t>(dt::kGlyphHeight, Bits(kGlyphHeight));
        image_.Write<uint32_t>(dt::kAtlasSize, Bits(kAtlasSize));
        image_.Write<uint32_t>(dt::kOne, Bits(kOne));
        image_.Write<uint32_t>(dt::kDepth, Bits(kDepth));
        image_.WriteText(dt::kTextureName, "dbgfont");

        test_support::ListLayout layout;
        layout.capacity = list_capacity;
        for (uint32_t a = layout.storage; a < layout.storage + 2 * list_capacity * 16; a += 4) {
            image_.Write<uint32_t>(a, kListFill);
        }
        list_ = test_support::WriteRenderQueue(image_, test_support::kRenderQueue, layout);
        buckets_ = test_support::kRenderQueue + test_support::kQueueBuckets;

        fakes_.BindBody(kOperatorNew, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = refuse_new_ ? 0 : kHolder; });
        fakes_.BindBody(kOperatorDelete);
        fakes_.BindBody(kPackageConstruct);
        fakes_.BindBody(kPackageLoad);
        fakes_.BindBody(kPackageDestroy);
        fakes_.BindBody(kPackageFind, [this](PPCContext& ctx, uint8_t*) {
            section_owner_in_find_ = image_.Read<uint32_t>(kSectionOwner);
            ctx.r3 = kTexture;
        });
        fakes_.BindBody(kBucketsAdd, [this](PPCContext& ctx, uint8_t*) {
            adds_.push_back({Low(ctx.r3), Low(ctx.r4), Low(ctx.r5), ctx.f1});
        });

        // The lock as the static initialisers leave it.
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = dt::kState + dt::kSection;
        sub_8258E548(ctx, image_.base());

        // A text set up and enabled: the cursor at (32, 0), a line start of
        // its own, a colour of four different bytes, a font package.
        image_.Write<uint8_t>(dt::kEnabled, 1);
        SetCursor(32, 0);
        SetLineStart(4, 100);
        SetColour(0x11, 0x22, 0x33, 0x44);
        image_.Write<uint32_t>(dt::kState + dt::kPackage, kHolder);
        image_.Write<uint32_t>(dt::kState + dt::kAtlasWidth, Bits(kAtlasSize));
        image_.Write<uint32_t>(dt::kState + dt::kAtlasHeight, Bits(kAtlasSize / 2));
        image_.Write<uint32_t>(dt::kState + dt::kBucket, kBucket);
    }

    static uint32_t Low(uint64_t reg) { return static_cast<uint32_t>(reg); }

    void SetCursor(int32_t x, int32_t y) {
        image_.Write<int32_t>(dt::kState + dt::kCursorX, x);
        image_.Write<int32_t>(dt::kState + dt::kCursorY, y);
    }
    void SetLineStart(int32_t x, int32_t y) {
        image_.Write<int32_t>(dt::kState + dt::kLineStartX, x);
        image_.Write<int32_t>(dt::kState + dt::kLineStartY, y);
    }
    void SetColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        image_.Write<uint8_t>(dt::kState + dt::kRed, r);
        image_.Write<uint8_t>(dt::kState + dt::kGreen, g);
        image_.Write<uint8_t>(dt::kState + dt::kBlue, b);
        image_.Write<uint8_t>(dt::kState + dt::kAlpha, a);
    }
    std::pair<int32_t, int32_t> Cursor() const {
        return {image_.Read<int32_t>(dt::kState + dt::kCursorX), image_.Read<int32_t>(dt::kState + dt::kCursorY)};
    }
    uint32_t StateColour() const {
        return ColourWord(image_.Read<uint8_t>(dt::kState + dt::kRed), image_.Read<uint8_t>(dt::kState + dt::kGreen),
                          image_.Read<uint8_t>(dt::kState + dt::kBlue), image_.Read<uint8_t>(dt::kState + dt::kAlpha));
    }

    // DebugText::Print with `format` and up to five word arguments, from a
    // caller whose r1 is `caller_r1`; the context it returns with.
    PPCContext Print(const std::string& format, std::vector<uint64_t> arguments = {},
                     uint32_t caller_r1 = test_support::kStackTop - 0x100) {
        image_.WriteText(kFormat, format);
        PPCContext ctx = test_support::MakeContext(caller_r1);
        ctx.lr = kCallerLr;
        ctx.r3 = list_;
        ctx.r4 = buckets_;
        ctx.r5 = kFormat;
        arguments.resize(dt::kPrintArgumentCount, 0);
        uint64_t* registers[] = {&ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9, &ctx.r10};
        for (size_t i = 0; i < arguments.size(); ++i) *registers[i] = arguments[i];
        sub_8258C3A8(ctx, image_.base());
        return ctx;
    }

    // The glyphs of the node recorded at `node`: the count from its command 5
    // (the fifteenth slot), the vertices right after it.
    std::vector<Glyph> GlyphsOf(uint32_t node) const {
        const uint32_t header = node + 14 * 16;
        EXPECT_EQ(image_.Read<uint32_t>(header), 5u) << "command 5 in the node's fifteenth slot";
        const uint32_t vertices = image_.Read<uint32_t>(header + 4);
        EXPECT_EQ(vertices % 6, 0u);
        std::vector<Glyph> glyphs;
        const float u_cell = kGlyphWidth * (kOne / AtlasWidth());
        const float v_cell = kGlyphHeight * (kOne / AtlasHeight());
        for (uint32_t g = 0; g < vertices / 6; ++g) {
            const uint32_t v = header + 16 + g * dt::kGlyphBytes;
            const float u = image_.Read<float>(v + dt::kVertexU), vv = image_.Read<float>(v + dt::kVertexV);
            const auto column = static_cast<uint32_t>(u / u_cell), row = static_cast<uint32_t>(vv / v_cell);
            glyphs.push_back({row * 16 + column, image_.Read<float>(v + dt::kVertexX),
                              image_.Read<float>(v + dt::kVertexY), image_.Read<uint32_t>(v + dt::kVertexColour)});
        }
        return glyphs;
    }
    float AtlasWidth() const { return image_.Read<float>(dt::kState + dt::kAtlasWidth); }
    float AtlasHeight() const { return image_.Read<float>(dt::kState + dt::kAtlasHeight); }
    uint32_t Used() const { return image_.Read<uint32_t>(list_ + 12); }
    uint32_t ListStart() const { return test_support::kListStorage; }

    static constexpr uint64_t kCallerLr = 0x82123458u;
    static constexpr uint32_t kSectionOwner = dt::kState + dt::kSection + engine_sync::critical_section::kOwner;

    test_support::GuestImage image_;
    test_support::ScopedSwitch heap_off_{FLAGS_native_heap_storage_(), false};
    test_support::FakeCallees fakes_{image_};
    uint32_t list_ = 0;
    uint32_t buckets_ = 0;
    bool refuse_new_ = false;
    std::vector<AddCall> adds_;
    uint32_t section_owner_in_find_ = 0;
};

}  // namespace debug_text_test
