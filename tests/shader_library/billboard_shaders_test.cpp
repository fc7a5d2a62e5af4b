// The light billboards' start-up (shaders and declaration under the device
// lock), the ring flip and the billboard view's two words.
#include "records/billboard_shaders.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/platform_call_log.h"

namespace {
namespace QEL_TEST_UNIT {

namespace bs = billboard_shaders;
using test_support::kScratch;
using test_support::PlatformCall;

// The component chain to the video output: component -> (slot 7) link ->
// (slot 3) video output.
constexpr uint32_t kComponent = kScratch + 0x100;
constexpr uint32_t kLink = kScratch + 0x200;
constexpr uint32_t kComponentTable = kScratch + 0x300;
constexpr uint32_t kLinkTable = kScratch + 0x400;
constexpr uint32_t kVideoOutput = kScratch + 0x1000;
constexpr uint32_t kDevice = kScratch + 0x2000;
// Guest function addresses with no code of their own. The test writes them into the tables' slots
// and binds a fake to each, so an indirect call through a slot arrives at the fake.
constexpr uint32_t kComponentSlotFake = 0x825E1000u;
constexpr uint32_t kVideoOutputSlotFake = 0x825E1010u;
// The compiler's buffers: one table, slot 2 release, slot 3 data.
constexpr uint32_t kBufferTable = kScratch + 0x500;
constexpr uint32_t kReleaseFake = 0x825E1020u;
constexpr uint32_t kDataFake = 0x825E1030u;
constexpr uint32_t kBuffers = kScratch + 0x600;  // 16 bytes each: table, data address
// Each of the sixteen buffers has 0x100 bytes of address range here, so the last one ends at
// kScratch + 0x9000, below the texts. No bytes are placed behind these addresses; the tests follow
// the addresses alone.
constexpr uint32_t kBufferData = kScratch + 0x8000;
// The image's texts, at addresses of the test's choosing behind the two words.
constexpr uint32_t kVertexText = kScratch + 0x10000;
constexpr uint32_t kPixelText = kScratch + 0x10400;
const std::string kVertexSource = "float4 main(float4 p : POSITION) : POSITION { return p; }";
const std::string kPixelSource = "float4 main() : COLOR { return 1; }";
constexpr uint32_t kGlowBits = 0x3F2A7E15u;

// Compilation n owns two of the sixteen buffers: code buffer n and error buffer 8 + n. Code(1) is
// kBuffers + 0x10 and ErrorBuffer(1) is kBuffers + 0x90. An n of 8 or more would make code buffers
// run into the error buffers.
uint32_t Code(uint32_t n) { return kBuffers + 16 * n; }
uint32_t ErrorBuffer(uint32_t n) { return kBuffers + 16 * (8 + n); }
// Gives the data address the constructor stores in a buffer's second word: Code(1) is buffer 1 and
// leads to kBufferData + 0x100.
uint32_t DataOf(uint32_t buffer) { return kBufferData + 0x100 * ((buffer - kBuffers) / 16); }
// The made shader's value depends on the data address it was made from. A shader word therefore
// proves which compilation's code reached the create call, which a fixed return value could not.
constexpr uint32_t ShaderFor(uint32_t data) { return data ^ 0x5A000000u; }
constexpr uint32_t kDeclarationMade = 0x0DEC1A55u;

// What the fake compiler answers for one call: the status, and whether it writes a code buffer and
// an error buffer. The defaults describe a plain success.
struct Compilation {
    int32_t status = 0;
    bool code = true;
    bool errors = false;
};

// Lays out the guest memory the start-up reads and binds a fake to each callee. Calls are logged
// in one list, so a test can check their order across compiler, device and buffers. The fakes
// reach back into the fixture through this.
class BillboardShaders : public testing::Test {
protected:
    BillboardShaders() {
        // The lookup goes through two indirect calls. The first word of an object is its table's
        // address, and a slot number times four is the offset in the table. The two fakes that
        // answer these calls are not logged, so the expected call lists leave the chain out.
        image_.Write<uint32_t>(bs::kComponentWord, kComponent);
        image_.Write<uint32_t>(kComponent, kComponentTable);
        image_.Write<uint32_t>(kComponentTable + 4 * bs::kComponentSlot, kComponentSlotFake);
        image_.Write<uint32_t>(kLink, kLinkTable);
        image_.Write<uint32_t>(kLinkTable + 4 * bs::kVideoOutputSlot, kVideoOutputSlotFake);
        fakes_.Bind(kComponentSlotFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kLink; });
        fakes_.Bind(kVideoOutputSlotFake, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kVideoOutput; });
        // The log takes r3 as it arrives, the video output, before the body replaces it with the
        // device.
        fakes_.BindBody(bs::kLockDevice,
                        log_.Recording(bs::kLockDevice, 1, 0, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kDevice; }));
        // The unlock is handed the caller's word holding the device; it clears it.
        fakes_.BindBody(bs::kUnlockDevice, [this](PPCContext& ctx, uint8_t*) {
            // The second argument is the address of a word in the caller's frame. Logging the
            // word's content instead of the address gives a value a test can write down, and it
            // has to be read before the word is cleared.
            const uint32_t word = static_cast<uint32_t>(ctx.r4);
            log_.Append(bs::kUnlockDevice, {ctx.r3, image_.Read<uint32_t>(word)});
            image_.Write<uint32_t>(word, 0);
        });
        image_.Write<uint32_t>(kBufferTable + 4 * bs::kBufferRelease, kReleaseFake);
        image_.Write<uint32_t>(kBufferTable + 4 * bs::kBufferData, kDataFake);
        fakes_.Bind(kReleaseFake, log_.Recording(kReleaseFake, 1));
        // Answers with the buffer's second word, at offset 4, which the loop below fills. The call
        // is logged so that a test can tell whether the data of a failed compilation was asked
        // for.
        fakes_.Bind(kDataFake, log_.Recording(kDataFake, 1, 0, [this](PPCContext& ctx, uint8_t*) {
            ctx.r3 = image_.Read<uint32_t>(static_cast<uint32_t>(ctx.r3) + 4);
        }));
        // Vertex and pixel creation share one behaviour but are logged under their own addresses,
        // so calling the wrong one shows in the log.
        for (uint32_t create : {bs::kCreateVertexShader, bs::kCreatePixelShader}) {
            fakes_.BindBody(create, log_.Recording(create, 1, 0, [](PPCContext& ctx, uint8_t*) {
                ctx.r3 = ShaderFor(static_cast<uint32_t>(ctx.r3));
            }));
        }
        fakes_.BindBody(
            bs::kCreateDeclaration,
            log_.Recording(bs::kCreateDeclaration, 1, 0, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kDeclarationMade; }));
        fakes_.BindBody(bs::kCompileShader, [this](PPCContext& ctx, uint8_t*) { Compile(ctx); });
        // Code and error buffers alike get the shared table, so releasing either kind ends in the
        // same fake and the order among them is kept.
        for (uint32_t n = 0; n < 16; ++n) {
            image_.Write<uint32_t>(kBuffers + 16 * n, kBufferTable);
            image_.Write<uint32_t>(kBuffers + 16 * n + 4, kBufferData + 0x100 * n);
        }
        image_.WriteText(kVertexText, kVertexSource);
        image_.WriteText(kPixelText, kPixelSource);
        image_.Write<uint32_t>(bs::kVertexSourceWord, kVertexText);
        image_.Write<uint32_t>(bs::kPixelSourceWord, kPixelText);
        image_.Write<uint32_t>(bs::kGlowStateSource, kGlowBits);
    }

    // Starts with a fresh context for each call and puts the arguments into r3 and upward: four
    // arguments fill r3 to r6.
    void Run(PPCFunc* function, std::initializer_list<uint32_t> args = {}) {
        PPCContext ctx = test_support::MakeContext();
        int i = 0;
        for (uint32_t a : args) ctx.gpr(3 + i++) = a;
        function(ctx, image_.base());
    }

    // The compiler: its eight register arguments and the ninth and tenth
    // from the parameter area; code buffer n and error buffer 8 + n written to
    // the out-words the call names.
    void Compile(PPCContext& ctx) {
        // Compilations are numbered in call order, so in the start-up 0 is the vertex shader and 1
        // the pixel shader. A number past the end of compilations_ gets the default success.
        const uint32_t n = compiled_++;
        std::vector<uint64_t> args = {ctx.r3, ctx.r4, ctx.r5, ctx.r6, ctx.r7, ctx.r8, ctx.r9, ctx.r10};
        const uint32_t sp = static_cast<uint32_t>(ctx.r1);
        // The two stack arguments are eight bytes apart, each read as one 32-bit word. They are
        // found through the caller's r1.
        args.push_back(image_.Read<uint32_t>(sp + 0x54));
        args.push_back(image_.Read<uint32_t>(sp + 0x5C));
        const Compilation c = n < compilations_.size() ? compilations_[n] : Compilation{};
        // The eighth argument receives the code buffer and the ninth the error buffer. A buffer
        // that is not handed back leaves its out-word untouched, so the code under test sees what
        // it put there itself. The arguments were copied before r3 takes the status.
        if (c.code) image_.Write<uint32_t>(static_cast<uint32_t>(ctx.r10), Code(n));
        if (c.errors) image_.Write<uint32_t>(static_cast<uint32_t>(args[8]), ErrorBuffer(n));
        log_.Append(bs::kCompileShader, args);
        ctx.r3 = static_cast<uint32_t>(c.status);
    }

    // The calls with the compiler's out-word addresses blanked (they are the
    // frame's own), for comparison with a written-out table.
    std::vector<PlatformCall> Calls() const {
        // Works on a copy, so the log keeps the real addresses. Before they are replaced by 0xF,
        // both out-words are checked to be given and to be different; otherwise blanking would
        // hide one word used for both buffers.
        std::vector<PlatformCall> out = log_.Calls();
        for (PlatformCall& call : out) {
            if (call.address != bs::kCompileShader) continue;
            EXPECT_NE(call.arguments[7], 0u);
            EXPECT_NE(call.arguments[8], 0u);
            EXPECT_NE(call.arguments[7], call.arguments[8]);
            call.arguments[7] = call.arguments[8] = 0xF;
        }
        return out;
    }

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }

    // The image comes first because fakes_ is built from it.
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    test_support::PlatformCallLog log_;
    std::vector<Compilation> compilations_;
    uint32_t compiled_ = 0;
};

// (the compiler's call for a text and a profile)
PlatformCall CompileOf(uint32_t text, const std::string& source, uint32_t profile) {
    // The length is the text's without its terminating zero. The two 0xF entries match what
    // Calls() puts in place of the out-word addresses.
    return {bs::kCompileShader, {text, source.size(), 0, 0, bs::kFunctionName, profile, 0, 0xF, 0xF, 0}};
}

TEST_F(BillboardShaders, InitCreatesEachObjectUnderItsOwnLockInTheTitlesOrder) {
    // Half 0 and a used count of 77 make the ring flip at the end of start-up visible: the half
    // becomes 1 and the count 0.
    image_.Write<uint32_t>(bs::kRingHalf, 0);
    image_.Write<uint32_t>(bs::kRingUsed, 77);
    Run(&sub_8209BE88);
    const PlatformCall lock{bs::kLockDevice, {kVideoOutput}};
    const PlatformCall unlock{bs::kUnlockDevice, {kVideoOutput, kDevice}};
    // Compiling happens outside the lock. Each shader's data is fetched and its object created
    // inside it, and the code buffer is released after the unlock, when the create call no longer
    // needs the data. The declaration needs no compiler and has a third lock to itself.
    const std::vector<PlatformCall> expected = {
        CompileOf(kVertexText, kVertexSource, bs::kVertexProfile),
        lock,
        {kDataFake, {Code(0)}},
        {bs::kCreateVertexShader, {DataOf(Code(0))}},
        unlock,
        {kReleaseFake, {Code(0)}},
        CompileOf(kPixelText, kPixelSource, bs::kPixelProfile),
        lock,
        {kDataFake, {Code(1)}},
        {bs::kCreatePixelShader, {DataOf(Code(1))}},
        unlock,
        {kReleaseFake, {Code(1)}},
        lock,
        {bs::kCreateDeclaration, {bs::kElementArray}},
        unlock,
    };
    EXPECT_EQ(Calls(), expected);
    EXPECT_EQ(Word(bs::kVertexShader), ShaderFor(DataOf(Code(0))));
    EXPECT_EQ(Word(bs::kPixelShader), ShaderFor(DataOf(Code(1))));
    EXPECT_EQ(Word(bs::kDeclaration), kDeclarationMade);
    EXPECT_EQ(Word(bs::kGlowState), kGlowBits);
    EXPECT_EQ(Word(bs::kRingHalf), 1u);
    EXPECT_EQ(Word(bs::kRingUsed), 0u);
}

struct FailureCase {
    const char* name;
    uint32_t failing;  // 0 the vertex shader, 1 the pixel shader
    Compilation compilation;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in messages
// instead of its raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailedCompile : public BillboardShaders, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailedCompile, CreatesNothingFromItLeavesItsWordZeroAndGoesOn) {
    const FailureCase& c = GetParam();
    // Both compilations start as successes and one is then replaced, so the other shader shows
    // that start-up goes on after the failure.
    compilations_.resize(2);
    compilations_[c.failing] = c.compilation;
    const uint32_t word = c.failing == 0 ? bs::kVertexShader : bs::kPixelShader;
    const uint32_t other = c.failing == 0 ? bs::kPixelShader : bs::kVertexShader;
    // A leftover value in the word makes the zero expected below something the start-up has to
    // write.
    image_.Write<uint32_t>(word, 0x99999999u);
    test_support::LogFileCapture log;
    Run(&sub_8209BE88);
    EXPECT_EQ(Word(word), 0u);
    EXPECT_EQ(Word(other), ShaderFor(DataOf(Code(1 - c.failing))));
    EXPECT_EQ(Word(bs::kDeclaration), kDeclarationMade);
    EXPECT_EQ(log_.CallsTo(c.failing == 0 ? bs::kCreateVertexShader : bs::kCreatePixelShader).size(), 0u);
    // Two locks: the other shader's and the declaration's.
    EXPECT_EQ(log_.CallsTo(bs::kLockDevice).size(), 2u);
    EXPECT_EQ(log_.CallsTo(bs::kUnlockDevice).size(), 2u);
    // Every buffer that came back is released once; the failing code's data
    // is never asked for.
    std::vector<uint64_t> released, asked;
    for (const PlatformCall& call : log_.CallsTo(kReleaseFake)) released.push_back(call.arguments[0]);
    for (const PlatformCall& call : log_.CallsTo(kDataFake)) asked.push_back(call.arguments[0]);
    std::vector<uint64_t> expected_released;
    // The error buffer is released before the code buffer of the same compilation. When the pixel
    // shader fails, the vertex shader's code was released earlier and goes in front: the case with
    // status -2 and both buffers gives Code(0), ErrorBuffer(1), Code(1).
    if (c.compilation.errors) expected_released.push_back(ErrorBuffer(c.failing));
    if (c.compilation.code) expected_released.push_back(Code(c.failing));
    if (c.failing == 0) {
        expected_released.push_back(Code(1));
    } else {
        expected_released.insert(expected_released.begin(), Code(0));
    }
    EXPECT_EQ(released, expected_released);
    EXPECT_EQ(asked, (std::vector<uint64_t>{Code(1 - c.failing)}));
    EXPECT_NE(log.Text().find(std::string("LightBillboards: the ") + (c.failing == 0 ? "vertex" : "pixel") +
                              " shader did not compile"),
              std::string::npos)
        << log.Text();
}

// A compilation counts as failed by its status or by a missing code buffer. Status -2 fails
// although code came back, and status 0 fails because none did. The names become parts of the test
// names, so they have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(BillboardShaders, FailedCompile,
                         testing::Values(FailureCase{"VertexFailsWithAnErrorBufferAndNoCode", 0, {-5, false, true}},
                                         FailureCase{"VertexFailsWithNoBuffersAtAll", 0, {-1, false, false}},
                                         FailureCase{"PixelFailsButHandsBackACodeBuffer", 1, {-2, true, true}},
                                         FailureCase{"PixelSucceedsWithoutCode", 1, {0, false, false}}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(BillboardShaders, ASuccessfulCompilesErrorBufferIsNotReleased) {
    // Status 0 with both buffers written is a combination the failure cases leave out. The loop
    // compares with the first error buffer alone and passes over the releases of the two code
    // buffers.
    compilations_ = {Compilation{0, true, true}, Compilation{}};
    Run(&sub_8209BE88);
    for (const PlatformCall& call : log_.CallsTo(kReleaseFake)) EXPECT_NE(call.arguments[0], ErrorBuffer(0));
}

struct FlipCase {
    const char* name;
    uint32_t half, flipped;
};

void PrintTo(const FlipCase& c, std::ostream* os) { *os << c.name; }

class RingFlip : public BillboardShaders, public testing::WithParamInterface<FlipCase> {};

TEST_P(RingFlip, TakesTheOtherHalfAndEmptiesIt) {
    const FlipCase& c = GetParam();
    image_.Write<uint32_t>(bs::kRingHalf, c.half);
    image_.Write<uint32_t>(bs::kRingUsed, 0x123);
    // The words before the half and after the used count act as guards: a store that is too wide
    // or goes to a neighbouring address changes one of them.
    image_.Write<uint32_t>(bs::kRingHalf - 4, 0xAAAAAAAAu);
    image_.Write<uint32_t>(bs::kRingUsed + 4, 0xBBBBBBBBu);
    Run(&sub_8209BD18);
    EXPECT_EQ(Word(bs::kRingHalf), c.flipped);
    EXPECT_EQ(Word(bs::kRingUsed), 0u);
    EXPECT_EQ(Word(bs::kRingHalf - 4), 0xAAAAAAAAu);
    EXPECT_EQ(Word(bs::kRingUsed + 4), 0xBBBBBBBBu);
    // A second flip is back on a real half.
    image_.Write<uint32_t>(bs::kRingUsed, 9);
    Run(&sub_8209BD18);
    // The second flip starts from the result of the first, 0 or 1. A start of 2 goes to 0 and then
    // to 1, so an odd value disturbs one flip at most.
    EXPECT_EQ(Word(bs::kRingHalf), c.flipped == 0 ? 1u : 0u);
    EXPECT_EQ(Word(bs::kRingUsed), 0u);
}

// Zero goes to 1 and the other values tried go to 0, so the flip is a test for zero. Computing 1 -
// half would turn 2 into 0xFFFFFFFF, and half ^ 1 would turn it into 3. The top bit alone catches
// a test that looks at the low bits only.
INSTANTIATE_TEST_SUITE_P(BillboardShaders, RingFlip,
                         testing::Values(FlipCase{"HalfZeroGoesToOne", 0, 1}, FlipCase{"HalfOneGoesToZero", 1, 0},
                                         FlipCase{"AnyOtherValueGoesToZero", 2, 0},
                                         FlipCase{"AllOnesGoesToZero", 0xFFFFFFFFu, 0},
                                         FlipCase{"OnlyTheTopBitGoesToZero", 0x80000000u, 0}),
                         [](const testing::TestParamInfo<FlipCase>& info) { return info.param.name; });

TEST_F(BillboardShaders, WordPairSetWritesTheFirstAndThirdArgumentsOnly) {
    constexpr uint32_t kView = kScratch + 0x20000;
    // Guards directly before the view and directly behind its end. The argument in r5, 0xDEADDEAD,
    // is passed to show that it is skipped: the second stored word has to be 602 from r6.
    image_.Write<uint32_t>(kView - 4, 0x11111111u);
    image_.Write<uint32_t>(kView + bs::kViewSize, 0x22222222u);
    Run(&sub_8209BD40, {kView, 0x82A01230u, 0xDEADDEADu, 602});
    EXPECT_EQ(Word(kView + bs::kViewCameraPass), 0x82A01230u);
    EXPECT_EQ(Word(kView + bs::kViewBucket), 602u);
    EXPECT_EQ(Word(kView - 4), 0x11111111u);
    EXPECT_EQ(Word(kView + bs::kViewSize), 0x22222222u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
