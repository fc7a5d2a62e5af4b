// Device::SetVertexShader's override: a rebind of the bound shader leaves its
// count alone on its own thread only, the marker is gone after the call, and
// the every-65,536th-call report.
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "refcount_fixture.h"
#include "support/log_file_capture.h"

extern "C" void __real___imp__sub_822A8808(PPCContext& __restrict ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

using namespace refcount_test;

constexpr uint32_t kSetVertexShader = 0x822A8808u;
constexpr uint32_t kBoundShader = 0x3094;

class VertexShaderTest : public RefcountTest {
protected:
    void Bind(uint32_t shader) { image_.Write<uint32_t>(kDevice + kBoundShader, shader); }
    void Set(uint32_t shader) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kDevice;
        ctx.r4 = shader;
        sub_822A8808(ctx, image_.base());
    }
};

// A bound shader at count 0 shows whether the body's AddRef and Release
// reached it: the pair would take it to 1 and back, and destroy it.
TEST_F(VertexShaderTest, RebindingTheBoundShaderLeavesItsCountAlone) {
    ScopedForm form(false);
    WriteHeader(image_, Resource(0), kTexture, 0);
    Bind(Resource(0));
    Set(Resource(0));
    EXPECT_EQ(Count(image_, Resource(0)), 0u);
    EXPECT_TRUE(DestroyLog(image_).empty());
    EXPECT_EQ(image_.Read<uint32_t>(kDevice + kBoundShader), Resource(0)) << "the body ran";
}

TEST_F(VertexShaderTest, UnderTheGlobalLockARebindRunsTheBodysAddRefAndRelease) {
    ScopedForm form(true);
    WriteHeader(image_, Resource(0), kTexture, 0);
    Bind(Resource(0));
    Set(Resource(0));
    EXPECT_EQ(Count(image_, Resource(0)), 0u);
    EXPECT_EQ(DestroyLog(image_), (std::vector<Destroyed>{{Resource(0), 0x822A6818u}}));
}

TEST_F(VertexShaderTest, ANewShaderTakesAReferenceAndTheOldOneLosesOne) {
    ScopedForm form(false);
    WriteHeader(image_, Resource(0), kTexture, 2);
    WriteHeader(image_, Resource(1), kTexture, 4);
    Bind(Resource(0));
    Set(Resource(1));
    EXPECT_EQ(Count(image_, Resource(0)), 1u);
    EXPECT_EQ(Count(image_, Resource(1)), 5u);
    EXPECT_EQ(image_.Read<uint32_t>(kDevice + kBoundShader), Resource(1));
}

TEST_F(VertexShaderTest, UnbindingReleasesTheOldShader) {
    ScopedForm form(false);
    WriteHeader(image_, Resource(0), kTexture, 2);
    Bind(Resource(0));
    Set(0);
    EXPECT_EQ(Count(image_, Resource(0)), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(kDevice + kBoundShader), 0u);
}

TEST_F(VertexShaderTest, TheMarkerEndsWithTheCall) {
    ScopedForm form(false);
    WriteHeader(image_, Resource(0), kTexture, 1);
    Bind(Resource(0));
    Set(Resource(0));
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = Resource(0);
    sub_822A6738(ctx, image_.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 2u);
    ctx.r3 = Resource(0);
    sub_822A67B0(ctx, image_.base());
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
}

TEST_F(VertexShaderTest, AnotherThreadsReferenceDuringARebindIsCounted) {
    ScopedForm form(false);
    WriteHeader(image_, Resource(0), kTexture, 1);
    Bind(Resource(0));
    uint8_t* base = image_.base();
    fakes_.BindBody(kSetVertexShader, [base](PPCContext& ctx, uint8_t*) {
        std::thread([base] {
            PPCContext other = test_support::MakeContext(test_support::kStackTop - 0x8000);
            other.r3 = Resource(0);
            sub_822A6738(other, base);
        }).join();
        __real___imp__sub_822A8808(ctx, base);
    });
    Set(Resource(0));
    EXPECT_EQ(Count(image_, Resource(0)), 2u);
}

// refcount_global_lock is read by the first call and kept: a rebind of a
// shader at count 0 tells the forms apart (the native skip leaves it, the
// translated pair destroys it).
TEST_F(VertexShaderTest, TheLockFreeFormReadFirstHoldsForTheRun) {
    ScopedForm form(false);
    WriteHeader(image_, Resource(0), kTexture, 0);
    Bind(Resource(0));
    Set(Resource(0));
    FLAGS_refcount_global_lock_storage_().set(true);
    Set(Resource(0));
    EXPECT_TRUE(DestroyLog(image_).empty());
    EXPECT_EQ(Count(image_, Resource(0)), 0u);
}

TEST_F(VertexShaderTest, TheGlobalLockFormReadFirstHoldsForTheRun) {
    ScopedForm form(true);
    WriteHeader(image_, Resource(0), kTexture, 0);
    Bind(Resource(0));
    Set(Resource(0));
    FLAGS_refcount_global_lock_storage_().set(false);
    Set(Resource(0));
    EXPECT_EQ(DestroyLog(image_).size(), 2u);
}

// The report, from a thread of its own so that its counters start at 0.
// Call n binds kCycle[n % 4]: every call with n % 4 == 3 rebinds the shader
// the call before it bound.
constexpr uint32_t kCycle[4] = {Resource(0), Resource(1), Resource(2), Resource(2)};

std::string ReportAfter(const test_support::GuestImage& image, uint32_t calls) {
    test_support::LogFileCapture log;
    std::thread([&] {
        for (uint32_t n = 1; n <= calls; ++n) {
            const uint32_t shader = kCycle[n % 4];
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = kDevice;
            ctx.r4 = shader;
            sub_822A8808(ctx, image.base());
        }
    }).join();
    return log.Text();
}

constexpr const char* kReport = "refcount: SetVertexShader: ";

size_t Occurrences(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

TEST_F(VertexShaderTest, Every65536thCallReportsTheCountsAtMostOnceInFiveSeconds) {
    ScopedForm form(false);
    for (uint32_t r = 0; r < 3; ++r) WriteHeader(image_, Resource(r), kTexture, 1000);
    Bind(Resource(0));
    const std::string first = ReportAfter(image_, 65535);
    EXPECT_EQ(Occurrences(first, kReport), 0u) << first;
    const std::string text = ReportAfter(image_, 2 * 65536);
    EXPECT_EQ(Occurrences(text, kReport), 1u) << text;
    EXPECT_NE(text.find("refcount: SetVertexShader: 65536 calls on this thread, 16384 binding the shader already "
                        "bound (AddRef and Release skipped)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[info]"), std::string::npos);
}

TEST_F(VertexShaderTest, ANullShaderIsNeverARebind) {
    ScopedForm form(false);
    Bind(0);
    test_support::LogFileCapture log;
    std::thread([&] {
        for (uint32_t n = 0; n < 65536; ++n) {
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = kDevice;
            ctx.r4 = 0;
            sub_822A8808(ctx, image_.base());
        }
    }).join();
    EXPECT_NE(log.Text().find("65536 calls on this thread, 0 binding the shader already bound"), std::string::npos)
        << log.Text();
}

TEST_F(VertexShaderTest, UnderTheGlobalLockThereIsNoReport) {
    ScopedForm form(true);
    for (uint32_t r = 0; r < 3; ++r) WriteHeader(image_, Resource(r), kTexture, 1000);
    Bind(Resource(0));
    const std::string text = ReportAfter(image_, 65536);
    EXPECT_EQ(Occurrences(text, kReport), 0u) << text;
}

// The device's shader bindings the replayed shader commands call: the
// vertex-shader binding keeps the shader at +0x3364 and binds it through
// Device::SetVertexShader (so a rebind is the override's, counts alone);
// Device::SetPixelShader takes a reference to the new shader, makes it the
// device's pixel shader and releases the one it replaces, which is destroyed
// at its last reference.
class ShaderBindingTest : public VertexShaderTest {
protected:
    static constexpr uint32_t kKeptVertexShader = 0x3364, kPixelShader = 0x3090;
    void Call(void (*binding)(PPCContext&, uint8_t*), uint32_t device, uint32_t shader) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = device;
        ctx.r4 = shader;
        ctx.lr = kCallerReturn;
        binding(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.lr), kCallerReturn);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::MakeContext().r1 & 0xFFFFFFFFu) << "the frame given back";
    }
    static constexpr uint32_t kCallerReturn = 0x8258FF78u;
};

TEST_F(ShaderBindingTest, TheVertexShaderBindingKeepsTheShaderAndBindsIt) {
    ScopedForm form(false);
    WriteHeader(image_, Resource(0), kTexture, 2);
    WriteHeader(image_, Resource(1), kTexture, 1);
    Bind(Resource(0));
    Call(&sub_822A8958, kDevice, Resource(1));
    EXPECT_EQ(image_.Read<uint32_t>(kDevice + kKeptVertexShader), Resource(1));
    EXPECT_EQ(image_.Read<uint32_t>(kDevice + kBoundShader), Resource(1));
    EXPECT_EQ(Count(image_, Resource(0)), 1u);
    EXPECT_EQ(Count(image_, Resource(1)), 2u);
    Call(&sub_822A8958, kDevice, Resource(1));  // the bound one again: the override's rebind
    EXPECT_EQ(Count(image_, Resource(1)), 2u);
    Call(&sub_822A8958, kDevice, 0);
    EXPECT_EQ(image_.Read<uint32_t>(kDevice + kKeptVertexShader), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kDevice + kBoundShader), 0u);
    EXPECT_EQ(Count(image_, Resource(1)), 1u);
    EXPECT_TRUE(DestroyLog(image_).empty());
}

TEST_F(ShaderBindingTest, SetPixelShaderTakesAReferenceAndReleasesTheOneItReplaces) {
    ScopedForm form(false);
    WriteHeader(image_, Resource(0), kTexture, 2);
    WriteHeader(image_, Resource(1), kTexture, 4);
    image_.Write<uint32_t>(kDevice + kPixelShader, Resource(0));
    Call(&sub_822A8618, kDevice, Resource(1));
    EXPECT_EQ(image_.Read<uint32_t>(kDevice + kPixelShader), Resource(1));
    EXPECT_EQ(Count(image_, Resource(0)), 1u);
    EXPECT_EQ(Count(image_, Resource(1)), 5u);
    Call(&sub_822A8618, kDevice, Resource(1));  // the same again: a reference taken and given back
    EXPECT_EQ(Count(image_, Resource(1)), 5u);
    EXPECT_TRUE(DestroyLog(image_).empty());
    EXPECT_EQ(image_.Read<uint32_t>(kDevice + kBoundShader), 0u) << "the vertex shader is not touched";
}

// A device in the guest window's last 16 KiB.
TEST_F(ShaderBindingTest, UnbindingThePixelShaderAtItsLastReferenceDestroysIt) {
    ScopedForm form(false);
    constexpr uint32_t kTopDevice = 0u - 0x4000u;
    WriteHeader(image_, Resource(2), kTexture, 1);
    image_.Write<uint32_t>(kTopDevice + kPixelShader, Resource(2));
    Call(&sub_822A8618, kTopDevice, 0);
    EXPECT_EQ(image_.Read<uint32_t>(kTopDevice + kPixelShader), 0u);
    EXPECT_EQ(Count(image_, Resource(2)), 0u);
    EXPECT_EQ(DestroyLog(image_), (std::vector<Destroyed>{{Resource(2), 0x822A6818u}}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
