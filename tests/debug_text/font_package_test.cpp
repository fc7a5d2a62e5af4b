// The debug text over the real resource package: Init loads the font file
// into the holder it made, a print finds the glyph texture in it by name
// (the case of the letters aside) and records it as the texture item, and
// Release gives the package's blocks back and frees the holder. The engine
// memory the package takes its blocks from is recorded.
#include "guest/unbuilt_body.h"
#include "support/package_file.h"
#include "text_fixture.h"

namespace debug_text_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kAllocVirtual = 0x8258DFF0u, kAllocHeap = 0x8258E138u;
constexpr uint32_t kFree = 0x8258E410u, kFreeHeap = 0x8258E498u;
constexpr uint32_t kHeaderBlock = kScratch + 0x30000;
constexpr uint32_t kDataBlock = kScratch + 0x36000;

class FontPackage : public TextWorld {
protected:
    FontPackage() {
        // The package's own functions run, not the fixture's fakes.
        for (uint32_t address : {kPackageConstruct, kPackageLoad, kPackageFind, kPackageDestroy})
            guest::UnbindBody(address);
        fakes_.BindBody(kAllocVirtual, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kHeaderBlock; });
        fakes_.BindBody(kAllocHeap, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kDataBlock; });
        fakes_.BindBody(kFree);
        fakes_.BindBody(kFreeHeap);
        image_.Write<uint8_t>(dt::kEnabled, 0);
        image_.Write<uint32_t>(dt::kState + dt::kPackage, 0);
        file_ = test_support::WritePackageFile(
            image_, kFontData,
            {{"VBUF", "dbgfontx", {7}}, {"TX2D", "DbgFont", test_support::TextureDescriptor(0x00000080u, 1, 0)}}, 64);
    }
    void Run(PPCFunc* function, uint32_t r3 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        function(ctx, image_.base());
    }

    test_support::PackageFile file_;
};

TEST_F(FontPackage, InitLoadsTheFontAndAPrintRecordsItsTextureFoundByName) {
    Run(&sub_8258BD58, kFontData);
    ASSERT_EQ(image_.Read<uint32_t>(dt::kState + dt::kPackage), kHolder);
    EXPECT_EQ(image_.Read<uint32_t>(kHolder + 0), kHeaderBlock);
    EXPECT_EQ(image_.Read<uint32_t>(kHolder + 8), kDataBlock);
    EXPECT_EQ(image_.Read<uint32_t>(kHolder + 20), 2u);
    const uint32_t texture = kHeaderBlock + file_.descriptor_offsets[1];
    EXPECT_EQ(image_.Read<uint32_t>(texture + 32), kDataBlock + 0x80u) << "relocated into the data block";

    Print("AB");
    ASSERT_EQ(adds_.size(), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(adds_[0].node + 2 * 16 + 4), texture) << "the texture item";
}

TEST_F(FontPackage, ReleaseGivesTheBlocksBackAndFreesTheHolder) {
    Run(&sub_8258BD58, kFontData);
    Run(&sub_8258C060);
    EXPECT_EQ(image_.Read<uint32_t>(dt::kState + dt::kPackage), 0u);
    ASSERT_EQ(fakes_.CallsTo(kFree).size(), 1u);
    EXPECT_EQ(Low(fakes_.CallsTo(kFree)[0].at_entry.r3), kHeaderBlock);
    ASSERT_EQ(fakes_.CallsTo(kFreeHeap).size(), 1u);
    EXPECT_EQ(Low(fakes_.CallsTo(kFreeHeap)[0].at_entry.r3), kDataBlock);
    ASSERT_EQ(fakes_.CallsTo(kOperatorDelete).size(), 1u);
    EXPECT_EQ(Low(fakes_.CallsTo(kOperatorDelete)[0].at_entry.r3), kHolder);
    for (uint32_t offset = 0; offset < 24; offset += 4) EXPECT_EQ(image_.Read<uint32_t>(kHolder + offset), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace debug_text_test
