// The vertex shader load's records: the load count and the last load are
// noted before the library's routine runs; the loaded microcode, its object
// and its declaration's id after it, unless the load wrote nothing new; a
// size that would read past guest memory keeps no microcode; loads from
// several threads are counted and kept whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "graphics/wrappers/vertex_shader_loads.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::GuestImage;

constexpr uint32_t kLoad = 0x822AE340u;
constexpr uint32_t kObject = test_support::kScratch + 0x1000u;
constexpr uint32_t kDeclaration = test_support::kScratch + 0x2000u;
constexpr uint32_t kOldMicrocode = test_support::kScratch + 0x3000u;
constexpr uint32_t kNewMicrocode = test_support::kScratch + 0x4000u;

class VertexShaderLoads : public testing::Test {
protected:
    VertexShaderLoads() {
        native::ResetVertexShaderLoads();
        image_.Write<uint32_t>(kObject + 0x30, kOldMicrocode);
        image_.Write<uint32_t>(kObject + 0x258, 8);
        image_.Write<uint32_t>(kDeclaration + 0x30, 0x11);
        // The library's load: the microcode lands at r4, the object points at
        // it, and the declaration's id is the one the load patched for.
        fakes_.BindBody(kLoad, [this](PPCContext& ctx, uint8_t*) {
            const auto at = static_cast<uint32_t>(ctx.r4);
            if (at + 8 <= 0xFFFFFFFFu) {
                for (uint32_t i = 0; i < 8; ++i) image_.Write<uint8_t>(at + i, static_cast<uint8_t>(0xA0 + i));
            }
            image_.Write<uint32_t>(static_cast<uint32_t>(ctx.r3) + 0x30, at);
            if (ctx.r5) image_.Write<uint32_t>(static_cast<uint32_t>(ctx.r5) + 0x30, 0x22);
        });
    }
    ~VertexShaderLoads() override { native::ResetVertexShaderLoads(); }

    void Load(uint32_t destination, uint32_t declaration, uint32_t object = kObject) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = object;
        ctx.r4 = destination;
        ctx.r5 = declaration;
        sub_822AE340(ctx, image_.base());
    }

    test_support::LogFileCapture log_;
    GuestImage image_;
    test_support::FakeCallees fakes_{image_};
};

TEST_F(VertexShaderLoads, ANewLoadKeepsItsMicrocodeAndTheDeclarationsIdAfterTheRoutine) {
    Load(kNewMicrocode, kDeclaration);
    EXPECT_EQ(native::VertexShaderLoadCount(), 1u);
    const native::VertexShaderLoadNote note = native::LastVertexShaderLoad();
    EXPECT_EQ(note.object, kObject);
    EXPECT_EQ(note.declaration, kDeclaration);
    EXPECT_EQ(note.declaration_id, 0x11u) << "the last load is noted before the routine runs";
    const native::LoadedVertexShaderRecord loaded = native::LoadedVertexShader();
    EXPECT_EQ(loaded.object, kObject);
    EXPECT_EQ(loaded.declaration_id, 0x22u) << "the loaded record's id is read after the routine";
    EXPECT_EQ(loaded.microcode, (std::vector<uint8_t>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7}));
    EXPECT_FALSE(fakes_.CallCount(kLoad) == 0);
}

TEST_F(VertexShaderLoads, ALoadOntoTheMicrocodeAlreadyInPlaceLeavesNoObject) {
    Load(kNewMicrocode, 0);
    Load(kNewMicrocode, 0);  // the object already points there
    EXPECT_EQ(native::VertexShaderLoadCount(), 2u);
    EXPECT_EQ(native::LoadedVertexShader().object, 0u);
    EXPECT_EQ(native::LastVertexShaderLoad().declaration_id, 0u);
}

struct SizeCase {
    std::string name;
    uint32_t destination;
    uint32_t size;
    bool kept;
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class Sizes : public VertexShaderLoads, public testing::WithParamInterface<SizeCase> {};

TEST_P(Sizes, AreKeptOnlyInsideGuestMemoryAndThePhysicalWindow) {
    const SizeCase& c = GetParam();
    image_.Write<uint32_t>(kObject + 0x258, c.size);
    Load(c.destination, 0);
    const native::LoadedVertexShaderRecord loaded = native::LoadedVertexShader();
    EXPECT_EQ(loaded.object, kObject);
    EXPECT_EQ(loaded.microcode.size(), c.kept ? c.size : 0u);
    EXPECT_EQ(native::RefusedVertexShaderCopies(), c.kept ? 0u : 1u);
    const bool warned = log_.Text().find("runs past guest memory") != std::string::npos;
    EXPECT_EQ(warned, !c.kept) << log_.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Table, Sizes,
    testing::Values(SizeCase{"EightBytes", kNewMicrocode, 8, true},
                    SizeCase{"EndingAtTheTopOfGuestMemory", 0xFFFFFF00u, 0x100, true},
                    SizeCase{"OneBytePastTheTop", 0xFFFFFF00u, 0x101, false},
                    SizeCase{"LargerThanThePhysicalWindow", kNewMicrocode, 0x20000001u, false},
                    SizeCase{"TheLargestWord", kNewMicrocode, 0xFFFFFFFFu, false}),
    [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

// Each thread loads its own object into its own memory, so only the records
// are shared between the threads.
TEST_F(VertexShaderLoads, LoadsFromSeveralThreadsAreEachCountedAndKeptWhole) {
    constexpr uint32_t kThreads = 4, kLoads = 200;
    for (uint32_t t = 0; t < kThreads; ++t) image_.Write<uint32_t>(kObject + 0x10000u * t + 0x258, 8);
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            const uint32_t object = kObject + 0x10000u * t;
            for (uint32_t i = 0; i < kLoads; ++i) {
                Load(kNewMicrocode + 0x10000u * t + 0x100u * (i % 2), 0, object);
                EXPECT_LE(native::LoadedVertexShader().microcode.size(), 8u);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(native::VertexShaderLoadCount(), kThreads * kLoads);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
