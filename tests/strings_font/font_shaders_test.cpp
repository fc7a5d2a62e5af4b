// Font::CompileShaders against a host model of its calls: the declaration
// from the element array, then the vertex entry and the four pixel entries,
// each compiled with the function name and its profile and created from the
// code buffer's data, the buffer released; a compile that fails (with or
// without its buffers) or answers no code leaves that word 0 and the others
// are still made; also on a font ending at 2^32. Then the font's constructor,
// the running program's caller, making them between the device lock and
// unlock.
#include "records/font_shaders.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/primitive_drawer.h"
#include "records/strings_font.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(821088B8)

namespace strings_font_test {
namespace {
namespace QEL_TEST_UNIT {

namespace fs = font_shaders;
namespace fo = strings_font::font;
namespace pd = primitive_drawer;

constexpr uint32_t kShaders = 1 + fs::kPixelShaders;  // the vertex shader, then the pixel shaders
constexpr uint32_t kDeclaration = 0x0DEC1A00u;
// The compiler's buffer objects {table, data}: one table, slot 2 release,
// slot 3 data, both recording fakes.
constexpr uint32_t kBufferRelease = 0x825E2000u, kBufferData = 0x825E2010u;
constexpr uint32_t kBufferTable = test_support::kScratch + 0x50000u;
constexpr uint32_t kBuffers = test_support::kScratch + 0x50100u;  // 16 bytes each
constexpr uint32_t kCode = test_support::kScratch + 0x58000u;     // buffer n's data at + 0x100 n
constexpr uint32_t kFont = test_support::kScratch + 0x60000u;
constexpr uint32_t kTopFont = 0u - fo::kBytes;

// The entries' texts: shader s (0 the vertex shader) at its own address with
// its own length.
constexpr uint32_t EntryOf(uint32_t s) {
    return s == 0 ? fs::kVertexEntry : fs::kPixelEntries + pd::kEntrySize * (s - 1);
}
constexpr uint32_t SourceOf(uint32_t s) { return 0x82510000u + 0x300u * s; }
constexpr uint32_t LengthOf(uint32_t s) { return 0x201u + 7u * s; }
constexpr uint32_t CodeBuffer(uint32_t s) { return kBuffers + 16u * s; }
constexpr uint32_t ErrorBuffer(uint32_t s) { return kBuffers + 16u * (8 + s); }
constexpr uint32_t DataOf(uint32_t buffer) { return kCode + 0x100u * ((buffer - kBuffers) / 16u); }
constexpr uint32_t ShaderFor(uint32_t data) { return data ^ 0x5A000000u; }

// What one compile answers.
struct Outcome {
    int32_t status = 0;
    bool code = true;
    bool errors = false;
};
constexpr Outcome kFine{};
constexpr Outcome kRefusedWithErrors{static_cast<int32_t>(0x80004005u), false, true};
constexpr Outcome kRefusedBare{static_cast<int32_t>(0x80004005u), false, false};
constexpr Outcome kRefusedWithBoth{static_cast<int32_t>(0x8007000Eu), true, true};
constexpr Outcome kNoCode{0, false, false};

struct ShaderCase {
    const char* name;
    Outcome outcomes[kShaders];
    uint32_t font;
};

void PrintTo(const ShaderCase& c, std::ostream* os) { *os << c.name; }

// The host model: the calls in order and the six words the font ends with.
struct Expected {
    std::vector<std::string> calls;
    uint32_t words[2 + fs::kPixelShaders];
};

Expected Model(const ShaderCase& c) {
    Expected e{};
    e.calls.push_back(fmt::format("declaration {:08X}", fs::kElementArray));
    e.words[0] = kDeclaration;
    for (uint32_t s = 0; s < kShaders; ++s) {
        const Outcome& o = c.outcomes[s];
        e.calls.push_back(fmt::format("compile {:08X} {} {:08X} {:08X}", SourceOf(s), LengthOf(s), pd::kFunctionName,
                                      s == 0 ? pd::kVertexProfile : pd::kPixelProfile));
        const bool failed = o.status < 0;
        if (failed && o.errors) e.calls.push_back(fmt::format("release {:08X}", ErrorBuffer(s)));
        if (failed || !o.code) {
            if (o.code) e.calls.push_back(fmt::format("release {:08X}", CodeBuffer(s)));
            e.words[1 + s] = 0;
            continue;
        }
        e.calls.push_back(fmt::format("data {:08X}", CodeBuffer(s)));
        e.calls.push_back(fmt::format("{} {:08X}", s == 0 ? "vertex" : "pixel", DataOf(CodeBuffer(s))));
        e.calls.push_back(fmt::format("release {:08X}", CodeBuffer(s)));
        e.words[1 + s] = ShaderFor(DataOf(CodeBuffer(s)));
    }
    return e;
}

class FontShaders : public testing::Test {
protected:
    FontShaders() {
        for (uint32_t s = 0; s < kShaders; ++s) {
            image_.Write<uint32_t>(EntryOf(s) + pd::kEntrySource, SourceOf(s));
            image_.Write<uint32_t>(EntryOf(s) + pd::kEntryLength, LengthOf(s));
            image_.Write<uint32_t>(EntryOf(s) + pd::kEntryShader, 0);
        }
        image_.Write<uint32_t>(kBufferTable + 4 * 2, kBufferRelease);
        image_.Write<uint32_t>(kBufferTable + 4 * 3, kBufferData);
        fakes_.BindBody(fs::kCreateDeclaration, [this](PPCContext& ctx, uint8_t*) {
            calls_.push_back(fmt::format("declaration {:08X}", static_cast<uint32_t>(ctx.r3)));
            ctx.r3 = kDeclaration;
        });
        fakes_.BindBody(fs::kCreateVertexShader, [this](PPCContext& ctx, uint8_t*) { Create("vertex", ctx); });
        fakes_.BindBody(fs::kCreatePixelShader, [this](PPCContext& ctx, uint8_t*) { Create("pixel", ctx); });
        fakes_.BindBody(fs::kCompile, [this](PPCContext& ctx, uint8_t*) { Compile(ctx); });
        fakes_.Bind(kBufferData, [this](PPCContext& ctx, uint8_t*) {
            calls_.push_back(fmt::format("data {:08X}", static_cast<uint32_t>(ctx.r3)));
            ctx.r3 = image_.Read<uint32_t>(static_cast<uint32_t>(ctx.r3) + 4);
        });
        fakes_.Bind(kBufferRelease, [this](PPCContext& ctx, uint8_t*) {
            calls_.push_back(fmt::format("release {:08X}", static_cast<uint32_t>(ctx.r3)));
        });
    }
    void Create(const char* kind, PPCContext& ctx) {
        calls_.push_back(fmt::format("{} {:08X}", kind, static_cast<uint32_t>(ctx.r3)));
        ctx.r3 = ShaderFor(static_cast<uint32_t>(ctx.r3));
    }
    // The compiler: the arguments checked, buffers n (code) and 8 + n (errors)
    // written to the out-words the call names.
    void Compile(PPCContext& ctx) {
        const uint32_t s = compiled_++;
        const uint32_t sp = static_cast<uint32_t>(ctx.r1);
        const uint32_t code_word = static_cast<uint32_t>(ctx.r10), error_word = image_.Read<uint32_t>(sp + 0x54);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r5), 0u) << "no defines";
        EXPECT_EQ(static_cast<uint32_t>(ctx.r6), 0u) << "no include handler";
        EXPECT_EQ(static_cast<uint32_t>(ctx.r9), 0u) << "flags";
        EXPECT_EQ(image_.Read<uint32_t>(sp + 0x5C), 0u) << "no constant table";
        EXPECT_NE(code_word, error_word);
        EXPECT_EQ(image_.Read<uint32_t>(code_word), 0u) << "the code word cleared first";
        EXPECT_EQ(image_.Read<uint32_t>(error_word), 0u) << "the error word cleared first";
        calls_.push_back(fmt::format("compile {:08X} {} {:08X} {:08X}", static_cast<uint32_t>(ctx.r3),
                                     static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r7),
                                     static_cast<uint32_t>(ctx.r8)));
        const Outcome o = s < outcomes_.size() ? outcomes_[s] : Outcome{};
        if (o.code) image_.Write<uint32_t>(code_word, Buffer(CodeBuffer(s)));
        if (o.errors) image_.Write<uint32_t>(error_word, Buffer(ErrorBuffer(s)));
        ctx.r3 = static_cast<uint32_t>(o.status);
    }
    uint32_t Buffer(uint32_t object) {
        image_.Write<uint32_t>(object, kBufferTable);
        image_.Write<uint32_t>(object + 4, DataOf(object));
        return object;
    }
    std::vector<uint32_t> Words(uint32_t font) const {
        std::vector<uint32_t> words;
        for (uint32_t k = 0; k < 2 + fs::kPixelShaders; ++k)
            words.push_back(image_.Read<uint32_t>(font + fo::kDeclaration + 4 * k));
        return words;
    }
    // Runs a function with r3 on a test context; checks the frame and the
    // saved registers come back.
    void Run(PPCFunc* function, uint32_t r3) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r28 = 0x28282828u;
        ctx.r31 = 0x31313131u;
        const uint64_t r1 = ctx.r1;
        function(ctx, image_.base());
        EXPECT_EQ(ctx.r1, r1);
        EXPECT_EQ(ctx.r28, 0x28282828u);
        EXPECT_EQ(ctx.r31, 0x31313131u);
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<std::string> calls_;
    std::vector<Outcome> outcomes_;
    uint32_t compiled_ = 0;
};

class FontShaderCases : public FontShaders, public testing::WithParamInterface<ShaderCase> {};

TEST_P(FontShaderCases, TheCallsAndTheSixWordsFollowTheModel) {
    const ShaderCase& c = GetParam();
    outcomes_.assign(std::begin(c.outcomes), std::end(c.outcomes));
    for (uint32_t at = 0; at < fo::kBytes; at += 4) image_.Write<uint32_t>(c.font + at, 0xA5A5A5A5u);
    test_support::LogFileCapture log;
    Run(&sub_821088B8, c.font);
    const Expected e = Model(c);
    EXPECT_EQ(calls_, e.calls);
    EXPECT_EQ(Words(c.font), std::vector<uint32_t>(std::begin(e.words), std::end(e.words)));
    // The words before and after the six are the font's own.
    EXPECT_EQ(image_.Read<uint32_t>(c.font + fo::kDeclaration - 4), 0xA5A5A5A5u);
    EXPECT_EQ(image_.Read<uint32_t>(c.font + fo::kBytes - 4), 0xA5A5A5A5u);
    for (uint32_t s = 0; s < kShaders; ++s) {
        const bool made = c.outcomes[s].status >= 0 && c.outcomes[s].code;
        const std::string line =
            fmt::format("the {} shader at 0x{:08X} did not compile", s == 0 ? "vertex" : "pixel", EntryOf(s));
        EXPECT_EQ(log.Text().find(line) != std::string::npos, !made) << line << "\n" << log.Text();
        EXPECT_EQ(image_.Read<uint32_t>(EntryOf(s) + pd::kEntryShader), 0u) << "the entries keep their words";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, FontShaderCases,
    testing::Values(
        ShaderCase{"EveryCompileSucceeds", {kFine, kFine, kFine, kFine, kFine}, kFont},
        ShaderCase{
            "EveryCompileSucceedsForAFontEndingAtTheTopOfTheWindow", {kFine, kFine, kFine, kFine, kFine}, kTopFont},
        ShaderCase{"TheVertexShaderIsRefusedWithItsErrors", {kRefusedWithErrors, kFine, kFine, kFine, kFine}, kFont},
        ShaderCase{"APixelShaderIsRefusedWithNoBuffer", {kFine, kFine, kRefusedBare, kFine, kFine}, kFont},
        ShaderCase{
            "TheLastPixelShaderIsRefusedWithBothBuffers", {kFine, kFine, kFine, kFine, kRefusedWithBoth}, kTopFont},
        ShaderCase{"ASuccessWithoutCode", {kFine, kFine, kFine, kNoCode, kFine}, kFont},
        ShaderCase{"EveryCompileRefused",
                   {kRefusedWithBoth, kRefusedWithErrors, kRefusedBare, kRefusedWithBoth, kNoCode},
                   kFont}),
    [](const auto& info) { return std::string(info.param.name); });

// The font's shader release after refused compiles: the words left 0 are
// passed over (their release would count down guest 4), the others released
// in order, page 0 untouched; also on a font ending at 2^32.
TEST_F(FontShaders, TheReleasePassesOverTheShadersThatDidNotCompile) {
    std::vector<uint32_t> released;
    fakes_.BindBody(0x822A67B0u,
                    [&released](PPCContext& ctx, uint8_t*) { released.push_back(static_cast<uint32_t>(ctx.r3)); });
    for (const uint32_t font : {kFont, kTopFont}) {
        SCOPED_TRACE(font);
        compiled_ = 0;
        outcomes_ = {kRefusedWithErrors, kFine, kNoCode, kFine, kRefusedBare};
        Run(&sub_821088B8, font);
        released.clear();
        for (uint32_t at = 0; at < 16; at += 4) image_.Write<uint32_t>(at, 0x0BADF00Du);
        Run(&sub_82108A08, font);  // Font::ReleaseShaders
        EXPECT_EQ(released, (std::vector<uint32_t>{kDeclaration, ShaderFor(DataOf(CodeBuffer(1))),
                                                   ShaderFor(DataOf(CodeBuffer(3)))}));
        for (uint32_t at = 0; at < 16; at += 4) EXPECT_EQ(image_.Read<uint32_t>(at), 0x0BADF00Du);
    }
}

// The font's constructor makes the six objects between the device lock and
// unlock, on the video output it keeps.
TEST_F(FontShaders, TheConstructorMakesThemUnderTheDeviceLock) {
    constexpr uint32_t kObjects = test_support::kScratch + 0x70000u;
    constexpr uint32_t kVideoOutput = 0x4A000000u;
    // Object n at kObjects + 0x200 n with its table at + 0x100; the fake of
    // slot `slot` of object n answers object `answer` (or the value given).
    const auto object = [&](uint32_t n) { return kObjects + 0x200u * n; };
    const auto slot = [&](uint32_t n, uint32_t slot_number, uint32_t answer) {
        const uint32_t fake = 0x825E2100u + 0x10u * (4 * n + slot_number % 4);
        image_.Write<uint32_t>(object(n), object(n) + 0x100);
        image_.Write<uint32_t>(object(n) + 0x100 + 4 * slot_number, fake);
        fakes_.Bind(fake, [answer](PPCContext& ctx, uint8_t*) { ctx.r3 = answer; });
    };
    image_.Write<uint32_t>(fo::kComponentWord, object(0));
    slot(0, fo::kComponentSlot, object(1));
    slot(1, fo::kVideoOutputSlot, kVideoOutput);
    image_.Write<uint32_t>(fo::kGraphicsWord, object(2));
    slot(2, fo::kGraphicsSlot, object(3));
    slot(3, fo::kListSlot, 0x4A001000u);
    slot(3, fo::kRendererSlot, 0x4A002000u);
    fakes_.BindBody(strings_font::fn::kLockDevice, [this](PPCContext& ctx, uint8_t*) {
        calls_.push_back(fmt::format("lock {:08X}", static_cast<uint32_t>(ctx.r3)));
    });
    fakes_.BindBody(strings_font::fn::kUnlockDevice, [this](PPCContext& ctx, uint8_t*) {
        calls_.push_back(fmt::format("unlock {:08X}", static_cast<uint32_t>(ctx.r3)));
    });
    Run(&sub_82109228, kFont);
    ShaderCase fine{"", {kFine, kFine, kFine, kFine, kFine}, kFont};
    std::vector<std::string> expected = Model(fine).calls;
    expected.insert(expected.begin(), fmt::format("lock {:08X}", kVideoOutput));
    expected.push_back(fmt::format("unlock {:08X}", kVideoOutput));
    EXPECT_EQ(calls_, expected);
    const Expected e = Model(fine);
    EXPECT_EQ(Words(kFont), std::vector<uint32_t>(std::begin(e.words), std::end(e.words)));
    EXPECT_EQ(image_.Read<uint32_t>(kFont + fo::kVideoOutput), kVideoOutput);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace strings_font_test
