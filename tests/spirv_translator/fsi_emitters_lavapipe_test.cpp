// What the render back end inside the pixel shader is built from, run as compute
// on the software Vulkan driver (which has no fragment shader interlock):
// the EDRAM address model against worked pixels and a C++ model, the sample
// order, colour packing and unpacking, the 7e3 float both ways, the blend
// equation, the conditional clamp, the stencil operations and the depth
// encodings. Inputs come from guest memory; results go back to it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "spirv_translator/vertex_fixture.h"

namespace spirv_translator_test {
namespace {
namespace QEL_TEST_UNIT {

using kivo::graphics::DecodedAluInstruction;
using kivo::graphics::SpirvBuilder;

// The emitters under test append SPIR-V to a module that is still being translated, so a test
// passes its code as a function and the translator calls it where an ALU instruction would have
// been translated. The using declarations open the emitters to the test lambdas. Load, Store and
// their relatives carry operands from guest memory into ids and results back, addressed by dword
// index. Ids belong to the one module being built and mean nothing in another run.
class EmittingTranslator : public SpirvShaderTranslator {
public:
    using SpirvShaderTranslator::SpirvShaderTranslator;
    using SpirvShaderTranslator::FsiApplyAlphaFactor;
    using SpirvShaderTranslator::FsiBlend;
    using SpirvShaderTranslator::FsiClampIf;
    using SpirvShaderTranslator::FsiEdramAddressesOf;
    using SpirvShaderTranslator::FsiEncodeDepth;
    using SpirvShaderTranslator::FsiPackColor;
    using SpirvShaderTranslator::FsiReorderSampleMask;
    using SpirvShaderTranslator::FsiStencilOperation;
    using SpirvShaderTranslator::FsiUnpackColor;
    using SpirvShaderTranslator::vertex_index_input;
    using SpirvShaderTranslator::WriteSharedMemoryDword;
    using FsiEdramAddresses = SpirvShaderTranslator::FsiEdramAddresses;
    std::function<void(EmittingTranslator&)> emit;

    // Operands are loaded from memory instead of being made as constants, so the module can't be
    // reduced to a known answer while it is built. The index itself is fixed at translation.
    spv::Id Load(uint32_t dword) { return LoadSharedMemoryDword(builder()->makeIntConstant(int(dword))); }
    spv::Id LoadFloat(uint32_t dword) { return builder()->createUnaryOp(spv::OpBitcast, type_float(), Load(dword)); }
    // One component comes back as a plain scalar, because SPIR-V has no one-component vectors.
    // Three make a vec3 and other counts take the vec4 type, so n has to be 1, 3 or 4 for the
    // parts to match the composite.
    spv::Id LoadVector(uint32_t first, uint32_t n) {
        std::vector<spv::Id> components;
        for (uint32_t c = 0; c < n; ++c) components.push_back(LoadFloat(first + c));
        if (n == 1) return components[0];
        const spv::Id type = n == 3 ? builder()->makeVectorType(type_float(), 3) : type_float4();
        return builder()->createCompositeConstruct(type, components);
    }
    // SPIR-V booleans have no defined bit pattern in memory, so a flag is kept as a whole dword
    // and a comparison with 0 turns it into a boolean.
    spv::Id LoadBool(uint32_t dword) {
        return builder()->createBinOp(spv::OpINotEqual, builder()->makeBoolType(), Load(dword),
                                      builder()->makeUintConstant(0));
    }
    // Results are reinterpreted, not converted: 1.0 is stored as 0x3F800000, which the C++ side
    // reads back with Float. The value has to be a 32-bit scalar; vectors go through StoreVector.
    void Store(spv::Id value, uint32_t dword) {
        if (builder()->getTypeId(value) != type_uint()) value = builder()->createUnaryOp(spv::OpBitcast, type_uint(), value);
        WriteSharedMemoryDword(value, builder()->makeIntConstant(int(dword)), 0);
    }
    // A scalar has no components to extract, so n = 1 goes straight to Store.
    void StoreVector(spv::Id value, uint32_t first, uint32_t n) {
        if (n == 1) return Store(value, first);
        for (uint32_t c = 0; c < n; ++c) Store(builder()->createCompositeExtract(value, type_float(), c), first + c);
    }

protected:
    // Stands in for the base class's translation of the instruction, so the microcode's own export
    // is not emitted here. The insertion block has to exist before emit runs, since the emitters
    // append to the builder's current block.
    void ProcessAluInstruction(const DecodedAluInstruction&, uint8_t) override {
        EnsureInsertionBlock();
        if (emit) emit(*this);
    }
};

// The carrier program holds exactly one ALU instruction, because ProcessAluInstruction calls emit
// for each one it is given: a second would emit the test's code twice. The exec clause starts at
// address 1 and its sequence has one letter for that instruction.
std::vector<uint32_t> OneExportingAlu() {
    mc::Alu export_data;
    export_data.is_export = true;
    export_data.vector_dest = 33;
    export_data.vector_mask = "x";
    return mc::Assemble({mc::Encode(mc::Exec{.opcode = 2, .address = 1, .sequence = "a"})}, {mc::Encode(export_data)});
}

// One dispatch with its memory, constants and features. A test fills these in, calls Execute, then
// reads the results from the same memory vector, which by then holds what the shader left behind.
struct EmitterRun {
    // Inputs lie below dword 1024 and results start there, so a larger case list must not grow
    // past that point. The furthest use is the 7e3 round trip, whose results end at dword 3071.
    std::vector<uint32_t> memory = std::vector<uint32_t>(4096, 0);
    uint32_t invocations = 1;
    // The constants are indexed in dwords, so byte offset 280 is element 70.
    std::vector<uint32_t> system = std::vector<uint32_t>(126, 0);
    SpirvShaderTranslator::Features features;

    float Float(uint32_t dword) const { return BitsFloat(memory[dword]); }
    void SetFloat(uint32_t dword, float value) { memory[dword] = FloatBits(value); }

    // Translates the carrier with the given code, validates the module and runs it. On a failed
    // run it returns false and memory still holds the inputs, so callers check the result before
    // reading. The checks are EXPECT and not ASSERT because gtest's ASSERT macros need a function
    // that returns void. A validation error is recorded, but the run still goes ahead.
    bool Execute(std::function<void(EmittingTranslator&)> emit) {
        auto shader = AnalyzedShader(OneExportingAlu(), kivo::graphics::kVertexShader);
        EmittingTranslator translator(features);
        translator.emit = std::move(emit);
        const Translated translated = TranslateWith(translator, *shader, kComputeModification);
        const Validation validation = Validate(translated.module.words());
        EXPECT_TRUE(validation.ok) << validation.output;
        ComputeInputs inputs;
        inputs.system_constants = system;
        // Set on the copy after the test's own constants, so it replaces whatever a test put in
        // dword 6 and leaves system unchanged.
        inputs.system_constants[6] = 0xFFFFFFFF;  // compute_memexport_vertex_count
        inputs.invocations = invocations;
        const ComputeRun run = RunComputeOnLavapipe(translated.module.words(), {memory}, inputs);
        EXPECT_TRUE(run.ran) << run.error;
        if (!run.ran) return false;
        memory = run.guest_words;
        return true;
    }
};

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// ---- EDRAM addressing ----

constexpr uint32_t kEdramDwords = 2621440;

// Dword indices, not bytes. The depth address already contains the depth base and is wrapped to
// the EDRAM size; the two colour offsets have no base added and no wrap.
struct EdramAddress {
    uint32_t depth, offset_32bpp, offset_64bpp;
};

// The guest's layout: tiles of 80 x 16 samples (scaled), two 40-sample halves
// per row that depth tiles keep the other way round, 64bpp tiles of 40.
EdramAddress EdramModel(uint32_t px, uint32_t py, uint32_t msaa, uint32_t scale_x, uint32_t scale_y, uint32_t pitch,
                        uint32_t depth_base) {
    // At scale 1x1 a tile is 80 * 16 = 1280 dwords with halves of 40; at 2x2 it is 160 * 32 = 5120
    // with halves of 80. 2048 tiles make up the EDRAM at each scale.
    const uint32_t w = 80 * scale_x, half = w / 2, h = 16 * scale_y, tile = w * h;
    // msaa is a code and not a sample count: 0, 1 and 2 stand for one, two and four samples. From
    // here on x and y count samples.
    const uint32_t x = px << (msaa >= 2 ? 1 : 0), y = py << (msaa >= 1 ? 1 : 0);
    // tile_x counts half tiles: its lowest bit tells which half, and the remaining bits give the
    // whole 32bpp tile. The same count is used unshifted for 64bpp, where 40 samples of two dwords
    // already fill a tile's row.
    const uint32_t tile_x = x / half, x_in = x % half, tile_y = y / h, row = (y % h) * w;
    const uint32_t pitch_rows = pitch * tile_y;
    const uint32_t base = pitch_rows + tile * (tile_x >> 1) + row + x_in;
    const bool odd = tile_x & 1;
    // Sample (41, 0) at scale 1x1 has tile_x 1 and x_in 1, so base is 1. Depth adds nothing for
    // the odd half and gives depth_base + 1, 32bpp gives 1 + 40 = 41, and 64bpp gives 1280 + 2 =
    // 1282. The 64bpp pitch is doubled because a row of tiles holds twice as many dwords.
    return {(depth_base + base + (odd ? 0 : half)) % (tile * 2048), base + (odd ? half : 0),
            (pitch_rows << 1) + tile * tile_x + row + (x_in << 1)};
}

struct PixelCase {
    uint32_t x, y, msaa;
};

// Runs the address model for the pixels: inputs at 0.., results at 1024...
std::vector<EdramAddress> RunEdramAddresses(const std::vector<PixelCase>& pixels, uint32_t scale_x, uint32_t scale_y,
                                            uint32_t pitch, uint32_t depth_base) {
    EmitterRun run;
    run.features.draw_resolution_scale_x_ = scale_x;
    run.features.draw_resolution_scale_y_ = scale_y;
    // Pitch is the number of dwords in a row of tiles. Both constants are passed on as given, so
    // the caller has to multiply them by the resolution scale itself.
    run.system[280 / 4] = pitch;  // edram_32bpp_tile_pitch_dwords_scaled
    run.system[284 / 4] = depth_base;  // edram_depth_base_dwords_scaled
    for (size_t i = 0; i < pixels.size(); ++i) {
        run.memory[3 * i] = pixels[i].x, run.memory[3 * i + 1] = pixels[i].y, run.memory[3 * i + 2] = pixels[i].msaa;
    }
    // The loop runs in C++ during translation, so the module holds one unrolled copy of the
    // address code per pixel and a single invocation computes them all.
    const bool ran = run.Execute([&](EmittingTranslator& t) {
        for (uint32_t i = 0; i < pixels.size(); ++i) {
            const EmittingTranslator::FsiEdramAddresses a =
                t.FsiEdramAddressesOf(t.Load(3 * i), t.Load(3 * i + 1), t.Load(3 * i + 2), true);
            t.Store(a.depth, 1024 + 3 * i);
            t.Store(a.offset_32bpp, 1024 + 3 * i + 1);
            t.Store(a.offset_64bpp, 1024 + 3 * i + 2);
        }
    });
    std::vector<EdramAddress> out;
    // An empty result makes the callers' size assertion stop the test before it indexes anything.
    if (!ran) return out;
    for (size_t i = 0; i < pixels.size(); ++i) {
        out.push_back({run.memory[1024 + 3 * i], run.memory[1024 + 3 * i + 1], run.memory[1024 + 3 * i + 2]});
    }
    return out;
}

// A pitch of 0 is enough here because the pixels lie in the first row of tiles. Pixel (40, 0) has
// tile_x 1 and x_in 0: its 32bpp offset gains the 40 that its depth address lacks, while 64bpp
// moves on by a whole tile.
TEST(FsiEdramAddressing, TheWorkedPixels) {
    constexpr uint32_t kDepthBase = 5 * 1280;
    const std::vector<EdramAddress> a = RunEdramAddresses({{0, 0, 0}, {40, 0, 0}, {0, 0, 0}}, 1, 1, 0, kDepthBase);
    ASSERT_EQ(a.size(), 3u);
    // Pixel (0, 0): base 0, depth in the swapped half.
    EXPECT_EQ(a[0].depth, kDepthBase + 40);
    EXPECT_EQ(a[0].offset_32bpp, 0u);
    EXPECT_EQ(a[0].offset_64bpp, 0u);
    // Pixel (40, 0): the odd half tile.
    EXPECT_EQ(a[1].depth, kDepthBase + 0);
    EXPECT_EQ(a[1].offset_32bpp, 40u);
    EXPECT_EQ(a[1].offset_64bpp, 1280u);
}

// Pixel (0, 0) lies in the swapped half, so its depth is 2621440 - 10 + 40, which is 30 past the
// end and wraps to 30. Pixel (40, 0) adds 0 and stays ten dwords before the end, which shows that
// the wrap doesn't touch addresses still in range.
TEST(FsiEdramAddressing, ADepthBaseNearTheEndWrapsToTheStart) {
    const std::vector<EdramAddress> a = RunEdramAddresses({{0, 0, 0}, {40, 0, 0}}, 1, 1, 0, kEdramDwords - 10);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].depth, 30u);
    EXPECT_EQ(a[1].depth, kEdramDwords - 10);
}

TEST(FsiEdramAddressing, SamplesDoubleTheGrid) {
    // Four samples double x and y, two only y.
    const std::vector<EdramAddress> a =
        RunEdramAddresses({{20, 0, 2}, {20, 0, 1}, {0, 8, 1}, {0, 8, 0}}, 1, 1, 3 * 1280, 0);
    // Pixel x 20 becomes sample 40 with four samples, the first of the odd half, but stays 20 with
    // two. Pixel y 8 becomes sample 16 with two samples and moves a full pitch of 3840 dwords;
    // with one sample it is merely row 8 of the first tile, 8 * 80 = 640.
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].offset_32bpp, 40u) << "x 40: the odd half";
    EXPECT_EQ(a[1].offset_32bpp, 20u);
    EXPECT_EQ(a[2].offset_32bpp, 3u * 1280) << "y 16: the next row of tiles";
    EXPECT_EQ(a[3].offset_32bpp, 8u * 80);
}

TEST(FsiEdramAddressing, MatchesTheLayoutOverAGridOfPixelsAndScales) {
    struct Scale {
        uint32_t x, y, pitch, depth_base;
    };
    // Each pitch is a whole number of tiles at its scale: four of 1280, three of 5120 and two of
    // 3840. The second depth base is 300 dwords before the end of the 2x2 EDRAM, so many depth
    // addresses wrap, and the third is not aligned to a tile.
    for (const Scale& s : {Scale{1, 1, 4 * 1280, 7 * 1280}, Scale{2, 2, 3 * 4 * 1280, kEdramDwords * 4 - 300},
                           Scale{3, 1, 2 * 3840, 11}}) {
        std::vector<PixelCase> pixels;
        for (uint32_t msaa = 0; msaa < 3; ++msaa) {
            // The coordinates sit on both sides of the half-tile and tile edges, before and after
            // doubling: 39 and 40 straddle an edge at scale 1, and 40 doubled is 80, the half
            // width at scale 2. 123 lies just beyond the 120-sample half at scale 3.
            for (uint32_t x : {0u, 1u, 19u, 39u, 40u, 41u, 79u, 80u, 123u, 200u}) {
                for (uint32_t y : {0u, 7u, 15u, 16u, 33u, 47u}) pixels.push_back({x, y, msaa});
            }
        }
        const std::vector<EdramAddress> a = RunEdramAddresses(pixels, s.x, s.y, s.pitch, s.depth_base);
        ASSERT_EQ(a.size(), pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i) {
            const EdramAddress m = EdramModel(pixels[i].x, pixels[i].y, pixels[i].msaa, s.x, s.y, s.pitch, s.depth_base);
            // All the pixels of a scale share one run, so the message has to say which pixel,
            // sample code and scale failed.
            const std::string where = "pixel (" + std::to_string(pixels[i].x) + ", " + std::to_string(pixels[i].y) +
                                      ") msaa " + std::to_string(pixels[i].msaa) + " scale " + std::to_string(s.x) +
                                      "x" + std::to_string(s.y);
            EXPECT_EQ(a[i].depth, m.depth) << where;
            EXPECT_EQ(a[i].offset_32bpp, m.offset_32bpp) << where;
            EXPECT_EQ(a[i].offset_64bpp, m.offset_64bpp) << where;
        }
    }
}

// ---- The guest's sample order ----

uint32_t SampleOrderModel(uint32_t host, uint32_t msaa, bool native_positions) {
    // Picks one host sample's bit, so the returns below read as guest bit positions filled from
    // host bits.
    auto bit = [&](uint32_t i) { return (host >> i) & 1; };
    // With two samples the guest's pair is host bits 1 and 0 in swapped order when the positions
    // are native, or bits 0 and 2 otherwise. The remaining host bits are dropped: without native
    // positions, 0b1010 gives 0.
    if (msaa == 1) return native_positions ? (bit(1) | bit(0) << 1) : (bit(0) | bit(2) << 1);
    // With four samples the middle two change places and the outer two stay, so applying the order
    // twice gives the host mask back.
    if (msaa == 2) return bit(0) | bit(2) << 1 | bit(1) << 2 | bit(3) << 3;
    return host;
}

TEST(FsiSampleMask, HostMasksInTheGuestsSampleOrder) {
    // Native positions are a feature fixed when the shader is translated, so each setting needs
    // its own module. The sample code is a constant id in the module, while the 16 masks come from
    // memory.
    for (bool native_positions : {false, true}) {
        EmitterRun run;
        run.features.native_2x_msaa_positions_ = native_positions;
        for (uint32_t msaa = 0; msaa < 3; ++msaa) {
            for (uint32_t host = 0; host < 16; ++host) run.memory[16 * msaa + host] = host;
        }
        ASSERT_TRUE(run.Execute([](EmittingTranslator& t) {
            for (uint32_t msaa = 0; msaa < 3; ++msaa) {
                for (uint32_t host = 0; host < 16; ++host) {
                    t.Store(t.FsiReorderSampleMask(t.Load(16 * msaa + host), t.builder()->makeUintConstant(msaa)),
                            1024 + 16 * msaa + host);
                }
            }
        }));
        for (uint32_t msaa = 0; msaa < 3; ++msaa) {
            for (uint32_t host = 0; host < 16; ++host) {
                EXPECT_EQ(run.memory[1024 + 16 * msaa + host], SampleOrderModel(host, msaa, native_positions))
                    << "host " << host << " msaa " << msaa << (native_positions ? " native" : "");
            }
        }
        // The worked masks.
        if (native_positions) {
            EXPECT_EQ(run.memory[1024 + 16 + 0b01], 0b10u);
        } else {
            EXPECT_EQ(run.memory[1024 + 16 + 0b0100], 0b10u);
        }
        EXPECT_EQ(run.memory[1024 + 32 + 0b0010], 0b0100u);
        EXPECT_EQ(run.memory[1024 + 32 + 0b0100], 0b0010u);
    }
}

// ---- Colour packing ----

struct PackCase {
    // The name appears in failure messages; lo and hi are the two dwords of the packed colour,
    // with hi used by the wider layouts.
    std::string name;
    uint32_t format_flags;
    std::array<float, 4> color;
    uint32_t lo, hi;
};

// The rows aim at the places where encoders usually differ. 0.5 in eight bits is 127.5 and has to
// become 0x80, 0.4 in two bits is 1.2 and becomes 1, and 70000 exceeds the largest half float, so
// it becomes 0x7BFF. NaN turns into 0 except in the 32-bit float layout, which keeps its bits.
// Gamma is tested with 0 and 1, which the curve leaves alone, and its alpha of 0.5 stays linear at
// 0x80.
TEST(FsiPacking, PacksEachLayout) {
    const std::vector<PackCase> cases = {
        {"8888ClampsAndRounds", 96, {1.0f, -1.0f, 0.5f, 2.0f}, 0xFF8000FF, 0},
        {"8888NanIsZero", 96, {kNan, 0.2f, 0, 1.0f}, 0xFF003300, 0},
        {"8888GammaEnds", 97, {1.0f, 0, 1.0f, 0.5f}, 0x80FF00FF, 0},
        {"2101010", 98, {1.0f, 0, 0.5f, 1.0f}, 0xC00003FF | (512u << 20), 0},
        {"2101010As10101010", 106, {0, 1.0f, 0, 0.4f}, (1023u << 10) | (1u << 30), 0},
        {"7e3LargestAndAbove", 67, {31.875f, 100.0f, 0.25f, 0}, 0x3FF | (0x3FFu << 10) | (0x080u << 20), 0},
        {"7e3DenormalNanAndAlpha", 76, {0.125f, kNan, -3.0f, 1.0f}, 0x040 | (3u << 30), 0},
        {"16x2FixedRange", 100, {-32.0f, 32.0f, 1.0f, -1.0f}, 0x7FFF8001, 0xFC000400},
        {"16x2FixedBeyondTheRangeClamps", 100, {-40.0f, 1e9f, kNan, 0}, 0x7FFF8001, 0x00000000},
        // 1/64 scales to 15.9995: to the nearest, not truncated.
        {"16x4FixedRoundsToTheNearest", 117, {1.0f / 64, -1.0f / 64, 0, 0}, 0xFFF00010, 0},
        {"16x2Float", 6, {1.0f, -2.0f, 70000.0f, kNan}, 0xC0003C00, 0x00007BFF},
        {"16x4FloatClampsToTheLargestHalf", 23, {-1e6f, 0.5f, 0, 1.0f}, 0x3800FBFF, 0x3C000000},
        {"32FloatKeepsNanBits", 14, {kNan, 2.0f, 0, 0}, 0x7FC00000, 0x40000000},
        {"AWordNotInTheListIs32Float", 0, {1.0f, -1.0f, 0, 0}, 0x3F800000, 0xBF800000},
        {"32FloatWithFlagsIs32Float", 14 | 32 | 64, {-0.0f, 8.0f, 0, 0}, 0x80000000, 0x41000000},
    };
    // Cases are eight dwords apart, with the format word first and the four channels after it; the
    // other three stay unused. The results are packed in pairs.
    EmitterRun run;
    for (size_t i = 0; i < cases.size(); ++i) {
        run.memory[8 * i] = cases[i].format_flags;
        for (uint32_t c = 0; c < 4; ++c) run.SetFloat(8 * i + 1 + c, cases[i].color[c]);
    }
    ASSERT_TRUE(run.Execute([&](EmittingTranslator& t) {
        for (uint32_t i = 0; i < cases.size(); ++i) {
            const std::array<spv::Id, 2> packed = t.FsiPackColor(t.LoadVector(8 * i + 1, 4), t.Load(8 * i));
            t.Store(packed[0], 1024 + 2 * i);
            t.Store(packed[1], 1024 + 2 * i + 1);
        }
    }));
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(run.memory[1024 + 2 * i], cases[i].lo) << cases[i].name << std::hex << " lo " << run.memory[1024 + 2 * i];
        EXPECT_EQ(run.memory[1024 + 2 * i + 1], cases[i].hi)
            << cases[i].name << std::hex << " hi " << run.memory[1024 + 2 * i + 1];
    }
}

// ---- Unpacking ----

struct UnpackCase {
    // The reverse of PackCase: the stored dwords are the input and the colour is what the blend
    // would read as its destination.
    std::string name;
    uint32_t format_flags;
    uint32_t lo, hi;
    std::array<float, 4> color;
};

// Decodes the cases in one dispatch and gives back a colour for each. If the run fails the result
// is empty, which the size check in ExpectUnpacked reports.
std::vector<std::array<float, 4>> RunUnpack(const std::vector<UnpackCase>& cases) {
    EmitterRun run;
    for (size_t i = 0; i < cases.size(); ++i) {
        run.memory[4 * i] = cases[i].format_flags, run.memory[4 * i + 1] = cases[i].lo, run.memory[4 * i + 2] = cases[i].hi;
    }
    std::vector<std::array<float, 4>> out;
    if (!run.Execute([&](EmittingTranslator& t) {
            for (uint32_t i = 0; i < cases.size(); ++i) {
                const std::array<spv::Id, 4> c = t.FsiUnpackColor(t.Load(4 * i + 1), t.Load(4 * i + 2), t.Load(4 * i));
                for (uint32_t k = 0; k < 4; ++k) t.Store(c[k], 1024 + 4 * i + k);
            }
        })) {
        return out;
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        out.push_back({run.Float(1024 + 4 * i), run.Float(1024 + 4 * i + 1), run.Float(1024 + 4 * i + 2),
                       run.Float(1024 + 4 * i + 3)});
    }
    return out;
}

void ExpectUnpacked(const std::vector<UnpackCase>& cases) {
    const std::vector<std::array<float, 4>> out = RunUnpack(cases);
    ASSERT_EQ(out.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        for (uint32_t k = 0; k < 4; ++k) {
            // Compared within four units in the last place, as scales such as 1/255 can round
            // differently on the device and in C++.
            EXPECT_FLOAT_EQ(out[i][k], cases[i].color[k]) << cases[i].name << " channel " << k;
        }
    }
}

TEST(FsiUnpacking, UnpacksEachLayout) {
    // The float nearest to 1/3, written as bits: a two-bit alpha of 1 is one of three steps.
    const float over3 = std::bit_cast<float>(0x3EAAAAABu);
    // Channels that a layout lacks come back as 0 for green and blue and 1 for alpha, whatever the
    // spare dword holds: the two-channel fixed row fills hi with ones and still expects blue 0.
    // Format 14 reads red alone and ignores hi, while 31 takes green from hi.
    ExpectUnpacked({
        {"8888", 96, 0xFF000000, 0, {0, 0, 0, 1.0f}},
        {"8888Gamma", 97, 0x80FF00FF, 0, {1.0f, 0, 1.0f, 128.0f / 255.0f}},
        {"2101010", 98, 0xC00003FF, 0, {1.0f, 0, 0, 1.0f}},
        {"2101010As10101010", 106, (1023u << 20) | (1u << 30), 0, {0, 0, 1.0f, over3}},
        {"7e3", 67, 0x380 | (0x001u << 10) | (3u << 30), 0, {16.0f, std::ldexp(1.0f, -9), 0, 1.0f}},
        {"7e3As16161616", 76, 0x3FF, 0, {31.875f, 0, 0, 0}},
        {"16x2FixedHasNoBlueAndOpaqueAlpha", 100, 0x7FFF0000, 0xFFFFFFFF, {0, 32.0f, 0, 1.0f}},
        {"16x4Fixed", 117, 0x00000400, 0x7FFF0000, {1024.0f * 32.0f / 32767.0f, 0, 0, 32.0f}},
        {"16x2Float", 6, 0xC0003C00, 0x3C003C00, {1.0f, -2.0f, 0, 1.0f}},
        {"16x4Float", 23, 0xC0003C00, 0x38000000, {1.0f, -2.0f, 0, 0.5f}},
        {"32x2Float", 31, 0x40400000, 0xBF800000, {3.0f, -1.0f, 0, 1.0f}},
        {"32FloatIsTheDefault", 14, 0x40400000, 0xBF800000, {3.0f, 0, 0, 1.0f}},
        {"FormatZeroWithoutItsClampFlagsIs32Float", 0, 0x3F000000, 0, {0.5f, 0, 0, 1.0f}},
    });
}

TEST(FsiUnpacking, SixteenBitFixedValuesBelowMinusOneKeepTheirValue) {
    // The packing's range is -32 to 32; a stored value below -1 comes back
    // as itself, not as -1.
    const float step = 32.0f / 32767.0f;
    // 0x8001 is -32767 and decodes to exactly -32. 0x8000 is -32768, one step further, and would
    // give about -32.001 without the lower limit. The code -2048 decodes to about -2.00006, so the
    // expected values are written with the step and not as round numbers.
    ExpectUnpacked({
        {"MinusThirtyTwo", 100, 0x00008001, 0, {-32.0f, 0, 0, 1.0f}},
        {"MostNegativeCodeStopsAtMinusThirtyTwo", 100, 0x00008000, 0, {-32.0f, 0, 0, 1.0f}},
        {"MinusTwo", 117, uint32_t(int16_t(-2048)) & 0xFFFF, 0xFC000000, {-2048.0f * step, 0, 0, -1024.0f * step}},
    });
}

// The packed ids go straight into the unpacking without passing through memory, which checks that
// the two emitters agree on channel order and scale.
TEST(FsiUnpacking, SixteenBitFixedPacksAndUnpacksBackBelowMinusOne) {
    EmitterRun run;
    const float values[4] = {-31.5f, -1.5f, 3.0f, -20.0f};
    for (uint32_t c = 0; c < 4; ++c) run.SetFloat(c, values[c]);
    ASSERT_TRUE(run.Execute([](EmittingTranslator& t) {
        const spv::Id format = t.builder()->makeUintConstant(117);
        const std::array<spv::Id, 2> packed = t.FsiPackColor(t.LoadVector(0, 4), format);
        const std::array<spv::Id, 4> c = t.FsiUnpackColor(packed[0], packed[1], format);
        for (uint32_t k = 0; k < 4; ++k) t.Store(c[k], 1024 + k);
    }));
    // Rounding to the nearest code is off by at most half a step, about 0.0005, so 1/1024 leaves
    // room for that but not for a value cut off at -1.
    for (uint32_t c = 0; c < 4; ++c) EXPECT_NEAR(run.Float(1024 + c), values[c], 1.0f / 1024) << "channel " << c;
}

// ---- 7e3 ----

float Float7e3Model(uint32_t code) {
    // The three bits above the mantissa are the exponent and the low seven the mantissa. Exponent
    // 0 has no implied one and counts in units of 2^-9. 0x380 has e = 7 and m = 0, giving 2^4 =
    // 16; 0x3FF gives (1 + 127/128) * 16 = 31.875; 0x040 gives 64/512 = 0.125.
    const uint32_t e = (code >> 7) & 7, m = code & 0x7F;
    return e ? std::ldexp(1.0f + float(m) / 128.0f, int(e) - 3) : std::ldexp(float(m), -9);
}

TEST(Fsi7e3, EveryCodeDecodesAndEncodesBackToItself) {
    // Invocation i decodes code i and encodes the value again.
    EmitterRun run;
    // One invocation per ten-bit code, so the code itself is the index and no input words are
    // needed.
    run.invocations = 1024;
    ASSERT_TRUE(run.Execute([](EmittingTranslator& t) {
        SpirvBuilder& b = *t.builder();
        const spv::Id code =
            b.createCompositeExtract(b.createLoad(t.vertex_index_input(), spv::NoPrecision), t.type_uint(), 0);
        const spv::Id value = b.Float7e3ToFloat32(code, t.glsl_std_450());
        // Gives the address base + code, as a signed integer because the memory write takes one.
        // Invocations write separate words, so their order doesn't matter.
        auto at = [&](uint32_t base) {
            return b.createUnaryOp(spv::OpBitcast, t.type_int(),
                                   b.createBinOp(spv::OpIAdd, t.type_uint(), code, b.makeUintConstant(base)));
        };
        t.WriteSharedMemoryDword(b.createUnaryOp(spv::OpBitcast, t.type_uint(), value), at(1024), 0);
        t.WriteSharedMemoryDword(b.Float32To7e3(value, t.glsl_std_450()), at(2048), 0);
    }));
    for (uint32_t code = 0; code < 1024; ++code) {
        // Exact comparison is right here: a 7e3 value has at most eight significant bits, so a
        // 32-bit float holds it without rounding.
        EXPECT_EQ(run.Float(1024 + code), Float7e3Model(code)) << "code " << code;
        EXPECT_EQ(run.memory[2048 + code], code) << "code " << code;
    }
}

TEST(Fsi7e3, EncodesRoundingToNearestEven) {
    struct Case {
        float value;
        uint32_t code;
    };
    // Values outside the range end at its limits: negatives and NaN become 0, and infinity becomes
    // the largest code. Below 0.25 the code is the value times 512, so 0.2 gives 102.4 and rounds
    // to 0x066. Above that, 1 + 3/256 is a mantissa of 1.5, a tie that goes to 2, on top of the
    // exponent bits 0x180.
    const std::vector<Case> cases = {
        {0.0f, 0x000},
        {0.25f, 0x080},
        {31.875f, 0x3FF},
        {1000.0f, 0x3FF},
        {kInf, 0x3FF},
        {-1.0f, 0x000},
        {kNan, 0x000},
        {16.0f, 0x380},
        {std::ldexp(1.0f, -9), 0x001},
        {std::ldexp(1.5f, -9), 0x002},   // a tie between 1 and 2: even
        {std::ldexp(2.5f, -9), 0x002},   // a tie between 2 and 3: even
        {1.0f + 1.0f / 256.0f, 0x180},   // a tie between mantissas 0 and 1
        {1.0f + 3.0f / 256.0f, 0x182},   // between 1 and 2
        {0.2f, 0x066},
    };
    EmitterRun run;
    for (size_t i = 0; i < cases.size(); ++i) run.SetFloat(i, cases[i].value);
    ASSERT_TRUE(run.Execute([&](EmittingTranslator& t) {
        for (uint32_t i = 0; i < cases.size(); ++i) {
            t.Store(t.builder()->Float32To7e3(t.LoadFloat(i), t.glsl_std_450()), 1024 + i);
        }
    }));
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(run.memory[1024 + i], cases[i].code) << "value " << cases[i].value;
    }
}

// ---- Blending ----

struct Rgba {
    float r, g, b, a;
};

// The blend equation over the factor and operation codes.
float FactorModel(uint32_t code, bool alpha_form, uint32_t channel, const Rgba& s, const Rgba& d, const Rgba& k) {
    // The alpha equation replaces a colour factor by the alpha of the same operand, so codes 4 and
    // 6 agree there. The RGB equation takes the channel being computed.
    auto ch = [&](const Rgba& c) { return alpha_form ? c.a : channel == 0 ? c.r : channel == 1 ? c.g : c.b; };
    switch (code) {
        case 0: return 0.0f;
        case 4: return ch(s);
        case 5: return 1.0f - ch(s);
        case 6: return s.a;
        case 7: return 1.0f - s.a;
        case 8: return ch(d);
        case 9: return 1.0f - ch(d);
        case 10: return d.a;
        case 11: return 1.0f - d.a;
        case 12: return ch(k);
        case 13: return 1.0f - ch(k);
        case 14: return k.a;
        case 15: return 1.0f - k.a;
        // Saturating source alpha: with source alpha 0.6 and destination alpha 0.3 this is
        // min(0.6, 0.7) = 0.6. The model uses it for RGB and alpha alike.
        case 16: return std::fmin(s.a, 1.0f - d.a);
        // Codes 1, 2, 3 and those above 16 end here and count as one.
        default: return 1.0f;
    }
}

float BlendModel(uint32_t op, uint32_t sf, uint32_t df, bool alpha_form, uint32_t channel, const Rgba& s, const Rgba& d,
                 const Rgba& k) {
    auto ch = [&](const Rgba& c) { return alpha_form ? c.a : channel == 0 ? c.r : channel == 1 ? c.g : c.b; };
    // Minimum and maximum compare the plain colours, so the factors are left out for these two
    // operations.
    if (op == 2) return std::fmin(ch(s), ch(d));
    if (op == 3) return std::fmax(ch(s), ch(d));
    // A zero factor skips the multiplication instead of multiplying by 0, since infinity times 0
    // would be NaN.
    const float st = sf ? ch(s) * FactorModel(sf, alpha_form, channel, s, d, k) : 0.0f;
    const float dt = df ? ch(d) * FactorModel(df, alpha_form, channel, s, d, k) : 0.0f;
    if (op == 1) return st - dt;
    if (op == 4) return dt - st;
    // Operation 0 and the codes above 4 add the two terms.
    return st + dt;
}

struct BlendCase {
    uint32_t op, source_factor, destination_factor;
};

// Source, destination, constant at words 0-11; per case the codes at 16 + 3i;
// results RGB then alpha at 1024 + 4i.
std::vector<Rgba> RunBlend(const std::vector<BlendCase>& cases, const Rgba& s, const Rgba& d, const Rgba& k,
                           bool clamp = false, float clamp_min = 0, float clamp_max = 1) {
    EmitterRun run;
    const Rgba colors[3] = {s, d, k};
    for (uint32_t c = 0; c < 3; ++c) {
        run.SetFloat(4 * c, colors[c].r), run.SetFloat(4 * c + 1, colors[c].g), run.SetFloat(4 * c + 2, colors[c].b),
            run.SetFloat(4 * c + 3, colors[c].a);
    }
    // The clamp switch is stored as 0 or 1 and read back with LoadBool, so it is a runtime value
    // and the emitted code has to handle both settings.
    run.memory[12] = clamp;
    run.SetFloat(13, clamp_min);
    run.SetFloat(14, clamp_max);
    for (size_t i = 0; i < cases.size(); ++i) {
        run.memory[16 + 3 * i] = cases[i].op, run.memory[17 + 3 * i] = cases[i].source_factor,
                            run.memory[18 + 3 * i] = cases[i].destination_factor;
    }
    std::vector<Rgba> out;
    if (!run.Execute([&](EmittingTranslator& t) {
            SpirvBuilder& b = *t.builder();
            const spv::Id float3 = b.makeVectorType(t.type_float(), 3);
            const spv::Id s_rgb = t.LoadVector(0, 3), s_a = t.LoadFloat(3);
            const spv::Id d_rgb = t.LoadVector(4, 3), d_a = t.LoadFloat(7);
            const spv::Id k_rgb = t.LoadVector(8, 3), k_a = t.LoadFloat(11);
            const spv::Id clamp_on = t.LoadBool(12);
            const spv::Id min = t.LoadFloat(13), max = t.LoadFloat(14);
            // The vector form needs its limits as vectors of the same width as the colour.
            const spv::Id min3 = t.BroadcastScalar(min, float3), max3 = t.BroadcastScalar(max, float3);
            for (uint32_t i = 0; i < cases.size(); ++i) {
                const spv::Id op = t.Load(16 + 3 * i), sf = t.Load(17 + 3 * i), df = t.Load(18 + 3 * i);
                // The same operation and factors go through the emitter twice, first for RGB as a
                // vector.
                t.StoreVector(t.FsiBlend(clamp_on, min3, max3, s_rgb, s_a, d_rgb, d_a, k_rgb, k_a, op, sf, df),
                              1024 + 4 * i, 3);
                // Passing 0 for the three RGB ids selects the alpha form, which works on scalars.
                t.Store(t.FsiBlend(clamp_on, min, max, 0, s_a, 0, d_a, 0, k_a, op, sf, df), 1024 + 4 * i + 3);
            }
        })) {
        return out;
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        out.push_back({run.Float(1024 + 4 * i), run.Float(1024 + 4 * i + 1), run.Float(1024 + 4 * i + 2),
                       run.Float(1024 + 4 * i + 3)});
    }
    return out;
}

TEST(FsiBlending, EveryFactorAndOperationMatchesTheEquation) {
    // The twelve components are all different, so an operand or channel taken from the wrong place
    // tends to change the result.
    const Rgba s{0.25f, 0.5f, 0.75f, 0.6f}, d{0.9f, 0.1f, 0.4f, 0.3f}, k{0.2f, 0.7f, 0.35f, 0.8f};
    std::vector<BlendCase> cases;
    // Source factors are tested under addition with a destination factor of one. The next loop
    // uses subtraction, so its results also depend on the order of the terms. Both run to 17 to
    // cover a code beyond the last named factor.
    for (uint32_t factor = 0; factor <= 17; ++factor) cases.push_back({0, factor, 1});   // source factors
    for (uint32_t factor = 0; factor <= 17; ++factor) cases.push_back({1, 1, factor});   // destination factors
    // Factors 6 and 11 give two unequal terms: in red, 0.25 * 0.6 = 0.15 and 0.9 * 0.7 = 0.63.
    // Operation 0 gives 0.78, 1 gives -0.48 and 4 gives 0.48. With the clamp off the negative
    // value survives to be compared.
    for (uint32_t op = 0; op <= 7; ++op) cases.push_back({op, 6, 11});
    const std::vector<Rgba> out = RunBlend(cases, s, d, k);
    ASSERT_EQ(out.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const BlendCase& c = cases[i];
        const float got[4] = {out[i].r, out[i].g, out[i].b, out[i].a};
        for (uint32_t ch = 0; ch < 4; ++ch) {
            EXPECT_NEAR(got[ch], BlendModel(c.op, c.source_factor, c.destination_factor, ch == 3, ch, s, d, k), 1e-6f)
                << "op " << c.op << " factors " << c.source_factor << ", " << c.destination_factor << " channel " << ch;
        }
    }
}

TEST(FsiBlending, AZeroFactorGivesZeroEvenForAnInfiniteOrNanTerm) {
    // The source factor is 0 and the destination factor one, so the destination has to come
    // through unchanged. One NaN or infinity leaking from the source term would spoil its channel.
    const std::vector<Rgba> out = RunBlend({{0, 0, 1}}, {kInf, kNan, -kInf, kNan}, {0.5f, 0.25f, 1.0f, 0.75f}, {});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].r, 0.5f);
    EXPECT_EQ(out[0].g, 0.25f);
    EXPECT_EQ(out[0].b, 1.0f);
    EXPECT_EQ(out[0].a, 0.75f);
}

TEST(FsiBlending, ClampedTermsLoseNanAndStayInRangeMinAndMaxAreNotClamped) {
    // Clamped to [0, 1]: NaN source terms become 0, 2.0 becomes 1; min and
    // max take the values as they are.
    const Rgba s{kNan, 2.0f, -3.0f, 2.0f}, d{0.5f, 0.5f, 0.5f, 0.5f};
    // The first case adds the clamped source to a zero destination term, so it shows the source
    // term alone. The other two are maximum and minimum, checked in channels where clamping would
    // have changed the answer. Their red channel compares with a NaN and isn't checked.
    const std::vector<Rgba> out = RunBlend({{0, 1, 0}, {3, 0, 0}, {2, 0, 0}}, s, d, {}, true, 0.0f, 1.0f);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].r, 0.0f);
    EXPECT_EQ(out[0].g, 1.0f);
    EXPECT_EQ(out[0].b, 0.0f);
    EXPECT_EQ(out[0].a, 1.0f);
    EXPECT_EQ(out[1].g, 2.0f) << "max ignores the clamp";
    EXPECT_EQ(out[2].b, -3.0f) << "min ignores the clamp";
    const std::vector<Rgba> unclamped = RunBlend({{0, 1, 0}}, s, d, {}, false);
    ASSERT_EQ(unclamped.size(), 1u);
    // NaN is unequal to itself, so isnan is needed in place of an equality check.
    EXPECT_TRUE(std::isnan(unclamped[0].r)) << "an unclamped target keeps a NaN term";
    EXPECT_EQ(unclamped[0].g, 2.0f);
}

TEST(FsiBlending, ClampIfLeavesTheValueAloneWhenOff) {
    EmitterRun run;
    const float inputs[] = {kNan, -5.0f, 0.25f, 7.0f};
    for (uint32_t i = 0; i < 4; ++i) run.SetFloat(i, inputs[i]);
    ASSERT_TRUE(run.Execute([](EmittingTranslator& t) {
        SpirvBuilder& b = *t.builder();
        const spv::Id on = b.makeBoolConstant(true), off = b.makeBoolConstant(false);
        // The range starts at -1 and not at 0, which separates two outcomes for NaN: it becomes 0
        // and not the lower limit.
        const spv::Id min = b.makeFloatConstant(-1.0f), max = b.makeFloatConstant(2.0f);
        for (uint32_t i = 0; i < 4; ++i) {
            t.Store(t.FsiClampIf(t.LoadFloat(i), on, min, max), 1024 + i);
            t.Store(t.FsiClampIf(t.LoadFloat(i), off, min, max), 1032 + i);
        }
        // The vector form has to give the same four results as four scalar calls, including NaN
        // replaced in its own component alone.
        const spv::Id min4 = t.BroadcastScalar(min, t.type_float4()), max4 = t.BroadcastScalar(max, t.type_float4());
        t.StoreVector(t.FsiClampIf(t.LoadVector(0, 4), on, min4, max4), 1040, 4);
    }));
    const float clamped[] = {0.0f, -1.0f, 0.25f, 2.0f};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(run.Float(1024 + i), clamped[i]) << i;
        EXPECT_EQ(run.Float(1040 + i), clamped[i]) << "vector " << i;
    }
    EXPECT_TRUE(std::isnan(run.Float(1032)));
    // Starts at 1 because element 0 is the NaN checked just before.
    for (uint32_t i = 1; i < 4; ++i) EXPECT_EQ(run.Float(1032 + i), inputs[i]);
}

// ---- Stencil operations and depth encodings ----

TEST(FsiDepthStencil, StencilOperationsOnTheStoredDword) {
    // The stored dword has depth in the upper 24 bits and stencil in the low eight. The three
    // values cover stencil 0, 255 and an ordinary 7, so the limits are reached from both sides.
    const uint32_t reference = 0x42;
    const uint32_t stored_values[] = {0x12345600, 0x123456FF, 0x12345607};
    EmitterRun run;
    for (uint32_t s = 0; s < 3; ++s) {
        for (uint32_t op = 0; op < 8; ++op) run.memory[16 * s + op] = op, run.memory[16 * s + 8 + op] = stored_values[s];
    }
    ASSERT_TRUE(run.Execute([&](EmittingTranslator& t) {
        for (uint32_t s = 0; s < 3; ++s) {
            for (uint32_t op = 0; op < 8; ++op) {
                t.Store(t.FsiStencilOperation(t.Load(16 * s + op), t.Load(16 * s + 8 + op),
                                              t.builder()->makeUintConstant(reference)),
                        1024 + 8 * s + op);
            }
        }
    }));
    for (uint32_t s = 0; s < 3; ++s) {
        const uint32_t stored = stored_values[s], stencil = stored & 0xFF;
        // The low eight bits carry the answer, and some operations disturb the bits above them.
        // Incrementing 0x123456FF gives 0x12345700: the stencil wraps to 0 and a carry enters the
        // depth. Inverting flips the depth bits too, and the saturating forms return a bare
        // stencil, so code using the result has to mask it before merging it with depth. Limiting
        // first, as in min(254, 255) + 1 = 255, saturates without a carry.
        const uint32_t expected[8] = {stored,        0,      reference, std::min(254u, stencil) + 1,
                                      std::max(1u, stencil) - 1, ~stored, stored + 1, stored - 1};
        for (uint32_t op = 0; op < 8; ++op) {
            EXPECT_EQ(run.memory[1024 + 8 * s + op], expected[op]) << std::hex << "stored " << stored << " op " << op;
        }
    }
}

TEST(FsiDepthStencil, DepthAsUnorm24OrFloat24) {
    struct Case {
        float depth;
        bool float24;
        uint32_t encoded;
    };
    // Both encodings give 24 bits in the low end of the dword, not yet shifted above the stencil.
    // As unorm, 0.5 is 8388607.5 and rounds up to 0x800000. As float, four exponent bits with a
    // bias of 15 sit above 20 mantissa bits: 1.0 is 15 << 20, and 0.75 is 1.5 * 2^-1, so exponent
    // 14 and half the mantissa give 0xE80000.
    const std::vector<Case> cases = {
        {0.0f, false, 0},           {1.0f, false, 0xFFFFFF},   {0.5f, false, 0x800000},
        {0.0f, true, 0},            {1.0f, true, 0xF00000},    {0.5f, true, 0xE00000},
        {0.75f, true, 0xE80000},
    };
    EmitterRun run;
    for (size_t i = 0; i < cases.size(); ++i) run.SetFloat(2 * i, cases[i].depth), run.memory[2 * i + 1] = cases[i].float24;
    ASSERT_TRUE(run.Execute([&](EmittingTranslator& t) {
        for (uint32_t i = 0; i < cases.size(); ++i) {
            t.Store(t.FsiEncodeDepth(t.LoadFloat(2 * i), t.LoadBool(2 * i + 1)), 1024 + i);
        }
    }));
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(run.memory[1024 + i], cases[i].encoded) << std::hex << cases[i].depth << (cases[i].float24 ? " 20e4" : "");
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace spirv_translator_test
