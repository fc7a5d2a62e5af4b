// Creating and releasing the drawer's declaration and shaders.
#include <gtest/gtest.h>

#include <algorithm>

#include "drawer_fixture.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace primitive_drawer_test;

// Vertex shaders fill the first entries and pixel shaders follow; the tests expect 2 and 5, so the
// entries run from 0 to 6.
constexpr uint32_t kEntries = pd::kVertexShaders + pd::kPixelShaders;
constexpr uint32_t EntryAt(uint32_t e) { return pd::kVertexEntries + pd::kEntrySize * e; }
// The argument numbers the compilations, not the entries: a second create starts at compilation 7,
// so its entry 3 gets DataOf(10).
uint32_t DataOf(uint32_t n) { return kBufferData + 0x100 * n; }

class Resources : public DrawerWorld {
protected:
    // The declaration cell starts with a filler word, so finding kDeclaration there after a run
    // means the run stored it.
    Resources() { PlaceDrawer(0x77777777u); }
    uint32_t ShaderWord(uint32_t e) const { return image_.Read<uint32_t>(EntryAt(e) + pd::kEntryShader); }
};

TEST_F(Resources, CreateStoresTheDeclarationAndCompilesAndCreatesEveryShaderInOrder) {
    Run(&sub_825A1438, {kDrawer});
    ASSERT_EQ(CallsTo(kCreateDeclaration).size(), 1u);
    EXPECT_EQ(CallsTo(kCreateDeclaration)[0].args[0], 0x8266B2ECu);
    EXPECT_EQ(image_.Read<uint32_t>(kCells), kDeclaration);

    const std::vector<DeviceCall> compiles = CallsTo(kCompileShader);
    ASSERT_EQ(compiles.size(), kEntries);
    // Compilation e is matched with entry e, so the loop checks the order of the calls as well as
    // their arguments.
    for (uint32_t e = 0; e < kEntries; ++e) {
        SCOPED_TRACE(e);
        const std::vector<uint32_t>& a = compiles[e].args;
        EXPECT_EQ(a[0], SourceOf(e));
        EXPECT_EQ(a[1], LengthOf(e));
        EXPECT_EQ(a[2], 0u);  // no defines
        EXPECT_EQ(a[3], 0u);  // no include handler
        EXPECT_EQ(a[4], 0x82001BCCu);
        EXPECT_EQ(a[5], e < pd::kVertexShaders ? 0x82001BD4u : 0x82001BC4u);
        EXPECT_EQ(a[6], 0u);  // flags
        EXPECT_NE(a[7], 0u);
        EXPECT_NE(a[8], 0u);
        // Code and errors come back through two pointers; if both named one word, the second
        // result would overwrite the first.
        EXPECT_NE(a[7], a[8]);
        EXPECT_EQ(a[9], 0u);  // no constant table
        // The stored word must be the shader made from this entry's own code, so a result put in a
        // neighbouring entry fails here.
        EXPECT_EQ(ShaderWord(e), ShaderFor(DataOf(e)));
    }
    // Vertex shaders from the first two codes, pixel shaders from the rest,
    // each code buffer released once after its shader is made.
    ASSERT_EQ(CallsTo(kCreateVertexShader).size(), 2u);
    ASSERT_EQ(CallsTo(kCreatePixelShader).size(), 5u);
    // These two calls sit on either side of the boundary: entry 1 is the last vertex shader and
    // entry 2 the first pixel shader.
    EXPECT_EQ(CallsTo(kCreateVertexShader)[1].args[0], DataOf(1));
    EXPECT_EQ(CallsTo(kCreatePixelShader)[0].args[0], DataOf(2));
    std::vector<uint32_t> released;
    for (const DeviceCall& call : CallsTo(kBufferReleaseFake)) released.push_back(call.args[0]);
    std::vector<uint32_t> codes;
    for (uint32_t e = 0; e < kEntries; ++e) codes.push_back(Buffer(e));
    // Comparing whole vectors makes a missing, repeated or reordered release fail.
    EXPECT_EQ(released, codes);
}

TEST_F(Resources, CreatingTwiceOverwritesTheShaderWordsWithoutReleasingTheEarlierOnes) {
    Run(&sub_825A1438, {kDrawer});
    const uint32_t first = ShaderWord(3);
    Run(&sub_825A1438, {kDrawer});
    EXPECT_NE(ShaderWord(3), first);
    // The second run's compilations are numbered from 7, so entry 3 now holds the shader of
    // compilation 10.
    EXPECT_EQ(ShaderWord(3), ShaderFor(DataOf(kEntries + 3)));
    EXPECT_TRUE(CallsTo(kRelease).empty());
}

struct FailureCase {
    const char* name;
    bool code;    // a code buffer came back all the same
    bool errors;  // an error buffer came back
};

class FailedCompilation : public Resources, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailedCompilation, LeavesThatEntryWithoutAShaderReleasesWhatCameBackAndGoesOn) {
    const FailureCase& c = GetParam();
    // An old shader word is planted in the entry, so the zero expected below has to be written by
    // the failing run.
    image_.Write<uint32_t>(EntryAt(4) + pd::kEntryShader, 0x99999999u);
    compilations_.resize(kEntries);
    // 0x80004005 is E_FAIL, a negative HRESULT. The flags choose which buffers come back beside
    // it, so success has to be judged by the result and not by the presence of code.
    compilations_[4] = Compilation{static_cast<int32_t>(0x80004005u), c.code, c.errors};
    test_support::LogFileCapture log;
    Run(&sub_825A1438, {kDrawer});
    EXPECT_EQ(ShaderWord(4), 0u);
    // The failed attempt still uses up number 4, so entries 5 and 6 keep matching compilations 5
    // and 6.
    for (uint32_t e : {0u, 3u, 5u, 6u}) EXPECT_EQ(ShaderWord(e), ShaderFor(DataOf(e))) << e;
    EXPECT_EQ(CallsTo(kCreatePixelShader).size(), 4u);
    for (const DeviceCall& call : CallsTo(kCreatePixelShader)) EXPECT_NE(call.args[0], DataOf(4));

    std::vector<uint32_t> released, read;
    for (const DeviceCall& call : CallsTo(kBufferReleaseFake)) released.push_back(call.args[0]);
    for (const DeviceCall& call : CallsTo(kBufferDataFake)) read.push_back(call.args[0]);
    const auto count = [](const std::vector<uint32_t>& v, uint32_t x) { return std::count(v.begin(), v.end(), x); };
    // Error buffers are numbered 8 above the code buffer of the same compilation, so entry 4 has
    // code in Buffer(4) and errors in Buffer(12).
    EXPECT_EQ(count(released, Buffer(8 + 4)), c.errors ? 1 : 0);
    EXPECT_EQ(count(read, Buffer(8 + 4)), c.errors ? 1 : 0);
    EXPECT_EQ(count(released, Buffer(4)), c.code ? 1 : 0);
    // Code that comes with a failure is released unread, and so no shader can be made from it.
    EXPECT_EQ(count(read, Buffer(4)), 0);
    EXPECT_NE(log.Text().find("did not compile"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Drawer, FailedCompilation,
    testing::Values(FailureCase{"WithAnErrorBufferAndNoCode", false, true},
                    FailureCase{"WithNeitherBuffer", false, false},
                    FailureCase{"WithBothBuffers", true, true}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(Resources, ADrawerWithoutACellCreatesItsShadersAndWritesNoDeclarationToWordZero) {
    image_.Write<uint32_t>(kDrawer + pd::kCell, 0);
    // A word is planted at guest address 0, so a store through the zero cell pointer would change
    // it.
    image_.Write<uint32_t>(0, 0x13572468u);
    test_support::LogFileCapture log;
    Run(&sub_825A1438, {kDrawer});
    EXPECT_EQ(image_.Read<uint32_t>(0), 0x13572468u);
    // Entry 6 is the last one, so its shader shows that the missing cell did not cut the loop
    // short.
    EXPECT_EQ(ShaderWord(6), ShaderFor(DataOf(6)));
    EXPECT_NE(log.Text().find("no declaration cell"), std::string::npos);
}

TEST_F(Resources, ReleaseReleasesTheDeclarationAndEveryShaderThatIsNotZeroAndKeepsTheWords) {
    PlaceDrawer(kDeclaration);
    // Zeros stand alone at entry 1 and side by side at entries 4 and 5, so stopping at the first
    // zero would lose later shaders.
    const uint32_t shaders[kEntries] = {0x1001, 0, 0x1003, 0x1004, 0, 0, 0x1007};
    for (uint32_t e = 0; e < kEntries; ++e) image_.Write<uint32_t>(EntryAt(e) + pd::kEntryShader, shaders[e]);
    Run(&sub_825A1610, {kDrawer});
    std::vector<uint32_t> released;
    for (const DeviceCall& call : CallsTo(kRelease)) released.push_back(call.args[0]);
    // The order counts too: the declaration goes first, then the shaders by rising entry.
    EXPECT_EQ(released, (std::vector<uint32_t>{kDeclaration, 0x1001, 0x1003, 0x1004, 0x1007}));
    EXPECT_EQ(image_.Read<uint32_t>(kCells), kDeclaration);
    for (uint32_t e = 0; e < kEntries; ++e) EXPECT_EQ(ShaderWord(e), shaders[e]);
}

TEST_F(Resources, ReleaseSkipsAZeroDeclaration) {
    PlaceDrawer(0);
    image_.Write<uint32_t>(EntryAt(2) + pd::kEntryShader, 0x2002);
    Run(&sub_825A1610, {kDrawer});
    // The exact count rules out a release call on the zero declaration, while the planted shader
    // shows that the run went on past it.
    ASSERT_EQ(CallsTo(kRelease).size(), 1u);
    EXPECT_EQ(CallsTo(kRelease)[0].args[0], 0x2002u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
