// The title's boot-time HLSL compiles answered from the stored compiled
// shaders, against a fake of the title's compiler and of its buffer creation.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/hash64.h"
#include "debug/flags.h"
#include "graphics/compiled_shaders/compiled_shader_table.h"
#include "graphics/flags.h"
#include "guest/byte_order.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/temp_folder.h"

namespace {
namespace QEL_TEST_UNIT {

using compiled_shaders::CompiledShader;

// The two guest functions that are faked. Compile calls the first through sub_822B8F10, so a count
// of calls to its fake tells whether a compile was passed on or answered from the store.
constexpr uint32_t kCompiler = 0x822B8F10;
constexpr uint32_t kCreateBuffer = 0x822BE450;
// A failure code, so a compile that reached the fake cannot be mistaken for one answered from the
// store, which returns 0.
constexpr uint32_t kCompilerResult = 0x80004005;  // what the fake compiler answers

constexpr uint32_t kEntryName = 0x40000100;
constexpr uint32_t kProfileName = 0x40000200;
constexpr uint32_t kShaderOut = 0x40000300;
constexpr uint32_t kErrorsOut = 0x40000310;
constexpr uint32_t kConstantsOut = 0x40000320;
constexpr uint32_t kBuffer = 0x40001000;
constexpr uint32_t kBufferData = 0x40002000;

constexpr std::array<uint8_t, 8> kPixelBytes{0x10, 0x2A, 0x11, 0x00, 0xFE, 0xED, 0x00, 0x01};
constexpr std::array<uint8_t, 4> kVertexBytes{0x10, 0x2A, 0x11, 0x01};

// A store of two shaders, and one whose bytes were never dumped.
constexpr CompiledShader kTestStore[] = {
    {0x82001078, 629, "ps_3_0", 8, kPixelBytes},
    {0x82071D40, 1169, "vs_3_0", 4, kVertexBytes},
    {0x82007730, 1165, "vs_3_0", 360, {}},
};

// Runs compiles against the small test store, with fakes in place of the compiler and the buffer
// creation. Tests set the switch, call Compile, then look at the fakes' calls, ctx_.r3 and guest
// memory.
class CompileShader : public testing::Test {
protected:
    // The store is shared by the process. The call returns the table it replaces, which is kept
    // for the destructor to put back, or later tests would look up their shaders in this one.
    CompileShader() : replaced_(compiled_shaders::ReplaceStoredShaders(kTestStore)) {
        fakes_.BindBody(kCompiler, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kCompilerResult; });
        fakes_.BindBody(kCreateBuffer, [this](PPCContext& ctx, uint8_t* base) {
            // Read at the time of the call, so a test can set it after construction. On failure
            // the fake writes neither a buffer nor the out pointer.
            if (create_result_ != 0) {
                ctx.r3 = create_result_;
                return;
            }
            // A buffer keeps the address of its data at +12. The caller has to read it from there
            // to know where the stored bytes go, and r4 says where to write the buffer's own
            // address.
            guest::store_be<uint32_t>(base, kBuffer + 12, kBufferData);
            guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r4), kBuffer);
            ctx.r3 = 0;
        });
        image_.WriteText(kEntryName, "main");
        // A marker in both out words tells an output that was set to zero from one that was not
        // touched.
        image_.Write<uint32_t>(kErrorsOut, 0xDEADBEEF);
        image_.Write<uint32_t>(kConstantsOut, 0xDEADBEEF);
    }
    ~CompileShader() override { compiled_shaders::ReplaceStoredShaders(replaced_); }

    // The last three default to 0, the plain form of a call that the store can answer. Tests name
    // them only to depart from it.
    struct Call {
        uint32_t source, length;
        const char* profile;
        uint32_t defines = 0, include = 0, flags = 0;
    };
    // Calls the compiler as the guest would: the first eight arguments go in r3 to r10, and the
    // pointers to the errors and constants outputs go on the stack at r1 + 0x54 and r1 + 0x5C.
    void Compile(const Call& call) {
        image_.WriteText(kProfileName, call.profile);
        ctx_.r3 = call.source;
        ctx_.r4 = call.length;
        ctx_.r5 = call.defines;
        ctx_.r6 = call.include;
        ctx_.r7 = kEntryName;
        ctx_.r8 = kProfileName;
        ctx_.r9 = call.flags;
        ctx_.r10 = kShaderOut;
        image_.Write<uint32_t>(static_cast<uint32_t>(ctx_.r1) + 0x54, kErrorsOut);
        image_.Write<uint32_t>(static_cast<uint32_t>(ctx_.r1) + 0x5C, kConstantsOut);
        sub_822B8F10(ctx_, image_.base());
    }
    std::vector<uint8_t> DataBytes(uint32_t count) const {
        std::vector<uint8_t> out;
        for (uint32_t i = 0; i < count; ++i) out.push_back(image_.Read<uint8_t>(kBufferData + i));
        return out;
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
    std::span<const CompiledShader> replaced_;
    uint32_t create_result_ = 0;
};

TEST_F(CompileShader, AStoredCompileFillsANewBufferWithTheStoredBytes) {
    test_support::ScopedSwitch stored(FLAGS_use_hardcoded_shaders_storage_(), true);
    Compile({0x82001078, 629, "ps_3_0"});
    EXPECT_EQ(ctx_.r3, 0u);
    EXPECT_EQ(fakes_.CallCount(kCompiler), 0u);
    const auto creations = fakes_.CallsTo(kCreateBuffer);
    ASSERT_EQ(creations.size(), 1u);
    // The size comes from the store's entry, 8 bytes of shader, not from the source length of 629.
    EXPECT_EQ(creations[0].at_entry.r3, 8u) << "the stored byte count";
    EXPECT_EQ(creations[0].at_entry.r4, kShaderOut);
    // The fake creation only hands out an address, so the bytes found there were copied in by the
    // code under test.
    EXPECT_EQ(DataBytes(8), std::vector<uint8_t>(kPixelBytes.begin(), kPixelBytes.end()));
    // A stored compile has no errors and no constant table to offer, so both outputs are cleared
    // and their markers are gone.
    EXPECT_EQ(image_.Read<uint32_t>(kErrorsOut), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kConstantsOut), 0u);
}

TEST_F(CompileShader, AFailedBufferCreationIsAnsweredAsItCame) {
    test_support::ScopedSwitch stored(FLAGS_use_hardcoded_shaders_storage_(), true);
    create_result_ = 0x8007000E;
    Compile({0x82071D40, 1169, "vs_3_0"});
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), 0x8007000Eu);
    // With no buffer made nothing may be copied, so the place where the fake's data would be still
    // reads as zeros.
    EXPECT_EQ(DataBytes(4), std::vector<uint8_t>(4, 0));
    // The marker is intact: the outputs are cleared only once a buffer exists. The failure is also
    // not a reason to try the compiler instead.
    EXPECT_EQ(image_.Read<uint32_t>(kErrorsOut), 0xDEADBEEFu);
    EXPECT_EQ(fakes_.CallCount(kCompiler), 0u);
}

struct FallBackCase {
    const char* name;
    uint32_t source, length;
    const char* profile;
    uint32_t defines, include, flags;
};

// Joins the compile fixture with a parameter, so that each case below runs with a fresh image,
// fresh fakes and the test store.
class CompilesTheTitleMakes : public CompileShader, public testing::WithParamInterface<FallBackCase> {};

TEST_P(CompilesTheTitleMakes, GoToItsCompilerWithTheErrorLine) {
    const FallBackCase& c = GetParam();
    test_support::ScopedSwitch stored(FLAGS_use_hardcoded_shaders_storage_(), true);
    test_support::LogFileCapture log;
    Compile({c.source, c.length, c.profile, c.defines, c.include, c.flags});
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), kCompilerResult);
    const auto calls = fakes_.CallsTo(kCompiler);
    ASSERT_EQ(calls.size(), 1u);
    // The lookup happens before the compiler runs, so it must leave the argument registers as they
    // came. The source, the flags and the shader output are checked.
    EXPECT_EQ(calls[0].at_entry.r3, c.source) << "the compile reaches the compiler unchanged";
    EXPECT_EQ(calls[0].at_entry.r9, c.flags);
    EXPECT_EQ(calls[0].at_entry.r10, kShaderOut);
    EXPECT_EQ(fakes_.CallCount(kCreateBuffer), 0u);
    EXPECT_NE(log.Text().find(fmt::format("hardcoded shaders: no stored shader for source {:08X} length {}, compiled",
                                          c.source, c.length)),
              std::string::npos)
        << log.Text();
}

// Most cases take a stored compile and change one thing. Source 82001078 is stored with length
// 629, so 630 misses, and ps_3_0x shows that the profile is compared to its end and not just by
// its first six characters. The entry for 82007730 matches in source, length and profile but has
// no bytes to give out.
INSTANTIATE_TEST_SUITE_P(
    Calls, CompilesTheTitleMakes,
    testing::Values(FallBackCase{"AStoredSourceWithAFlagWord", 0x82001078, 629, "ps_3_0", 0, 0, 0x1000},
                    FallBackCase{"AStoredSourceWithDefines", 0x82001078, 629, "ps_3_0", 0x40000400, 0, 0},
                    FallBackCase{"AStoredSourceWithAnIncludeHandler", 0x82001078, 629, "ps_3_0", 0, 0x40000500, 0},
                    FallBackCase{"TheRightSourceForTheOtherProfile", 0x82071D40, 1169, "ps_3_0", 0, 0, 0},
                    FallBackCase{"ALongerProfileName", 0x82001078, 629, "ps_3_0x", 0, 0, 0},
                    FallBackCase{"TheRightSourceWithAnotherLength", 0x82001078, 630, "ps_3_0", 0, 0, 0},
                    FallBackCase{"AnEntryWhoseBytesWereNeverDumped", 0x82007730, 1165, "vs_3_0", 0, 0, 0},
                    FallBackCase{"ASourceNotInTheStore", 0x82400000, 629, "ps_3_0", 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompileShader, WithTheStoreSwitchedOffEveryCompileIsTheTitlesWithoutALine) {
    test_support::ScopedSwitch stored(FLAGS_use_hardcoded_shaders_storage_(), false);
    test_support::LogFileCapture log;
    Compile({0x82001078, 629, "ps_3_0"});
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), kCompilerResult);
    EXPECT_EQ(fakes_.CallCount(kCompiler), 1u);
    // The miss line belongs to the store being on; with it off, the compile passes through
    // silently.
    EXPECT_EQ(log.Text().find("hardcoded shaders"), std::string::npos);
}

// The dump mode: every compile runs the title's compiler, whose buffers the
// fake makes with a virtual table of data and size methods.
constexpr uint32_t kBufferTable = 0x40003000;
// Addresses for two fake methods, which the dump reaches through the table at kBufferTable: the
// data method in the word at +12 and the size method at +16.
constexpr uint32_t kDataMethod = 0x82500000;
constexpr uint32_t kSizeMethod = 0x82500010;
constexpr uint32_t kErrorBuffer = 0x40004000;
constexpr uint32_t kErrorData = 0x40005000;

// Turns the dump mode on and replaces the failing compiler with one that delivers compiled_, or an
// error buffer when compiled_ is empty. Tests change compiled_ between compiles to choose the
// outcome.
class CompileDump : public CompileShader {
protected:
    CompileDump() {
        // Neither of the two folder levels is made here, so the dump has to create them before it
        // can write a file.
        FLAGS_dump_shader_compiles_storage_().set((folder_.path() / "dumps" / "deeper").string());
        image_.Write<uint32_t>(kBufferTable + 12, kDataMethod);
        image_.Write<uint32_t>(kBufferTable + 16, kSizeMethod);
        // A buffer starts with the address of its method table, then has its size at +8 and its
        // data address at +12. The shader buffer and the error buffer share one table, so the same
        // two methods serve both.
        image_.Write<uint32_t>(kBuffer, kBufferTable);
        image_.Write<uint32_t>(kBuffer + 12, kBufferData);
        image_.Write<uint32_t>(kErrorBuffer, kBufferTable);
        image_.Write<uint32_t>(kErrorBuffer + 12, kErrorData);
        // The method gets the buffer in r3 and returns through r3 as well, so each call the dump
        // makes overwrites the compiler's result there.
        fakes_.Bind(kDataMethod, [](PPCContext& ctx, uint8_t* base) {
            ctx.r3 = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 12);
        });
        fakes_.Bind(kSizeMethod, [](PPCContext& ctx, uint8_t* base) {
            ctx.r3 = guest::load_be<uint32_t>(base, static_cast<uint32_t>(ctx.r3) + 8);
        });
        // Binds the same address as the base fixture did. The base constructor has already run, so
        // this body is the one in force.
        fakes_.BindBody(kCompiler, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t stack = static_cast<uint32_t>(ctx.r1);
            if (compiled_.empty()) {
                guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r10), 0);
                image_.WriteText(kErrorData, "error X3000: syntax error\n");
                guest::store_be<uint32_t>(base, kErrorBuffer + 8, 27);  // the text and its zero
                // Two steps: the stack slot holds the address of the output word, and the error
                // buffer's address goes into that word. The slot is found from r1, so the call
                // must arrive with the stack pointer that Compile used.
                guest::store_be<uint32_t>(base, guest::load_be<uint32_t>(base, stack + 0x54), kErrorBuffer);
                ctx.r3 = 0x80004005;
                return;
            }
            image_.WriteBytes(kBufferData, compiled_);
            guest::store_be<uint32_t>(base, kBuffer + 8, static_cast<uint32_t>(compiled_.size()));
            guest::store_be<uint32_t>(base, static_cast<uint32_t>(ctx.r10), kBuffer);
            guest::store_be<uint32_t>(base, guest::load_be<uint32_t>(base, stack + 0x54), 0);
            // Stands for a constant table that was made; the log reports the address, and nothing
            // here reads what it points to.
            guest::store_be<uint32_t>(base, guest::load_be<uint32_t>(base, stack + 0x5C), 0x40006000);
            ctx.r3 = 0;
        });
    }
    // The flag outlives the fixture, so without this later tests would go on dumping into a folder
    // that belonged to this one.
    ~CompileDump() override { FLAGS_dump_shader_compiles_storage_().set(""); }

    std::filesystem::path Dumped(const char* name) const { return folder_.path() / "dumps" / "deeper" / name; }
    static std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
        const std::string text = test_support::ReadAll(path);
        return {text.begin(), text.end()};
    }

    test_support::TempFolder folder_{"qel_shader_dump"};
    std::vector<uint8_t> compiled_{0xDE, 0xAD, 0x01, 0x02, 0x03};
};

TEST_F(CompileDump, AStoredSourceIsCompiledByTheTitleAndWrittenToItsFile) {
    test_support::ScopedSwitch stored(FLAGS_use_hardcoded_shaders_storage_(), true);
    image_.WriteText(0x82001078, "float4 main() : COLOR { return 0; }");
    test_support::LogFileCapture log;
    ctx_.lr = 0x825A14C0;
    // The length of 36 is the 35 characters of the text and its closing zero.
    Compile({0x82001078, 36, "ps_3_0"});
    EXPECT_EQ(ctx_.r3, 0u);
    EXPECT_EQ(fakes_.CallCount(kCompiler), 1u) << "the store is not consulted";
    EXPECT_EQ(fakes_.CallCount(kCreateBuffer), 0u);
    // The file is named after the source address and the profile and holds just the compiled
    // bytes.
    EXPECT_EQ(FileBytes(Dumped("shader_82001078_ps_3_0.bin")), compiled_);
    std::vector<uint8_t> source;
    // The expected source hash covers all 36 bytes, the closing zero included, so they are read
    // back from guest memory instead of being taken from the literal.
    for (uint32_t i = 0; i < 36; ++i) source.push_back(image_.Read<uint8_t>(0x82001078 + i));
    const std::string expected = fmt::format(
        "dump_shader_compiles: caller 825A14C0 source 82001078 length 36 (hash {:016X}) entry main profile ps_3_0 "
        "flags "
        "00000000 defines 00000000 include 00000000 -> result 00000000 shader {:08X} (5 bytes, hash {:016X}, vtable "
        "{:08X}) constant table asked true made 40006000 errors 00000000 ''",
        base::Hash64(source), kBuffer, base::Hash64(compiled_), kBufferTable);
    EXPECT_NE(log.Text().find(expected), std::string::npos) << log.Text();
}

TEST_F(CompileDump, ASecondCompileOfTheSameSourceAndProfileOverwritesTheFile) {
    Compile({0x82400000, 10, "vs_3_0"});
    compiled_ = {0x07, 0x08};
    // The flags differ but are not part of the file name, so this lands on the first compile's
    // file. Two bytes replace five, which also shows that nothing of the longer content is left at
    // the end.
    Compile({0x82400000, 10, "vs_3_0", 0, 0, 0x10});
    // Another profile gives another name, so the same source now has two files. compiled_ is
    // unchanged since the last compile, hence the same bytes in both.
    Compile({0x82400000, 10, "ps_3_0"});
    EXPECT_EQ(FileBytes(Dumped("shader_82400000_vs_3_0.bin")), (std::vector<uint8_t>{0x07, 0x08}));
    EXPECT_EQ(FileBytes(Dumped("shader_82400000_ps_3_0.bin")), (std::vector<uint8_t>{0x07, 0x08}));
    EXPECT_EQ(fakes_.CallCount(kCompiler), 3u);
}

TEST_F(CompileDump, ACompileWithoutAShaderWritesNoFileAndLogsTheErrorText) {
    compiled_.clear();
    test_support::LogFileCapture log;
    Compile({0x82400100, 12, "ps_2_0"});
    // Reading the error text means calling the buffer's methods, which leave an address or a size
    // in r3. The compiler's result has to be saved before those calls and put back after them.
    EXPECT_EQ(static_cast<uint32_t>(ctx_.r3), 0x80004005u) << "the compiler's result, after the dump's own calls";
    EXPECT_FALSE(std::filesystem::exists(Dumped("shader_82400100_ps_2_0.bin")));
    EXPECT_NE(log.Text().find("-> result 80004005 shader 00000000 (0 bytes"), std::string::npos) << log.Text();
    // The buffer holds 27 bytes, but the quoted text ends after 25: the newline and the closing
    // zero are left out, which keeps the log entry on one line.
    EXPECT_NE(log.Text().find(fmt::format("errors {:08X} 'error X3000: syntax error'", kErrorBuffer)),
              std::string::npos)
        << log.Text();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
