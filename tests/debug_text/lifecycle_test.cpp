// The debug text's set-up and teardown with its font package, the cursor and
// bucket accessors, and the two base classes beside it.
#include "support/log_file_capture.h"
#include "text_fixture.h"

namespace debug_text_test {
namespace {
namespace QEL_TEST_UNIT {

// The tests call one guest function at a time with Run and read the state record back from the
// image, while the fakes log which callees ran and with which registers. TextWorld starts with a
// text that is already set up; this class spoils that state, so a test that skips Init must plant
// the enable byte and the holder again before it prints.
class Lifecycle : public TextWorld {
protected:
    // TextWorld has already put the cursor at (32, 0) and stored kHolder, the very values Init is
    // checked for. Without these writes an Init that did nothing would pass those checks.
    Lifecycle() {
        // A state that Init must overwrite.
        image_.Write<uint8_t>(dt::kEnabled, 0);
        SetCursor(-1, -2);
        SetLineStart(-3, -4);
        SetColour(1, 2, 3, 4);
        image_.Write<uint32_t>(dt::kState + dt::kPackage, 0xDEADBEEFu);
        image_.Write<uint32_t>(dt::kState + dt::kAtlasWidth, 0);
        image_.Write<uint32_t>(dt::kState + dt::kAtlasHeight, 0);
    }
    // The context is new for each call, so only the image carries state from one Run to the next.
    uint32_t Run(PPCFunc* function, uint32_t r3 = 0, uint32_t r4 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        function(ctx, image_.base());
        return Low(ctx.r3);
    }
    // Comparing this whole list catches an extra call as well as a wrong order.
    std::vector<uint32_t> Order() const {
        std::vector<uint32_t> order;
        for (const auto& call : fakes_.Calls()) order.push_back(call.address);
        return order;
    }
    std::pair<int32_t, int32_t> LineStart() const {
        return {image_.Read<int32_t>(dt::kState + dt::kLineStartX), image_.Read<int32_t>(dt::kState + dt::kLineStartY)};
    }
};

TEST_F(Lifecycle, InitEnablesTheTextAtThirtyTwoZeroInWhiteAndLoadsTheFont) {
    Run(&sub_8258BD58, kFontData);
    EXPECT_EQ(image_.Read<uint8_t>(dt::kEnabled), 1u);
    EXPECT_EQ(Cursor(), std::make_pair(32, 0));
    EXPECT_EQ(LineStart(), std::make_pair(32, 0));
    EXPECT_EQ(StateColour(), 0xFFFFFFFFu);
    EXPECT_EQ(image_.Read<uint32_t>(dt::kState + dt::kPackage), kHolder);
    EXPECT_EQ(AtlasWidth(), kAtlasSize);
    // Init gives the height the same 512 as the width; the 256 that TextWorld plants was cleared
    // by the constructor above.
    EXPECT_EQ(AtlasHeight(), kAtlasSize);
    EXPECT_EQ(Order(), (std::vector<uint32_t>{kOperatorNew, kPackageConstruct, kPackageLoad}));
    EXPECT_EQ(Low(fakes_.CallsTo(kOperatorNew)[0].at_entry.r3), 24u);
    EXPECT_EQ(Low(fakes_.CallsTo(kPackageConstruct)[0].at_entry.r3), kHolder);
    const auto load = fakes_.CallsTo(kPackageLoad);
    EXPECT_EQ(Low(load[0].at_entry.r3), kHolder);
    EXPECT_EQ(Low(load[0].at_entry.r4), kFontData);
}

TEST_F(Lifecycle, InitWithoutMemoryForThePackageLoadsNothingAndSaysSo) {
    test_support::LogFileCapture log{"qel_debug_text"};
    refuse_new_ = true;
    // Guest address 0 is plain memory in this image, so a read through a null holder would go
    // unnoticed. With the fill it yields 0xA5A5A5A5, which cannot pass for the zero texture
    // expected below.
    for (uint32_t a = 0; a < 64; a += 4) image_.Write<uint32_t>(a, kListFill);
    Run(&sub_8258BD58, kFontData);
    EXPECT_EQ(Order(), std::vector<uint32_t>{kOperatorNew}) << "the font was loaded into a holder at 0";
    EXPECT_EQ(image_.Read<uint32_t>(dt::kState + dt::kPackage), 0u);
    // The constructor cleared this byte, so the 1 shows that Init enables printing even when the
    // allocation fails.
    EXPECT_EQ(image_.Read<uint8_t>(dt::kEnabled), 1u);
    EXPECT_EQ(AtlasWidth(), kAtlasSize);
    EXPECT_NE(log.Text().find("DebugText::Init: no memory for the font's package"), std::string::npos) << log.Text();

    // The text still prints, without a texture.
    Print("A");
    ASSERT_EQ(adds_.size(), 1u);
    // The third slot is the texture item and its second word the texture, hence byte 2 * 16 + 4 =
    // 36.
    EXPECT_EQ(image_.Read<uint32_t>(adds_[0].node + 2 * 16 + 4), 0u);
}

TEST_F(Lifecycle, ReleaseDestroysAndFreesThePackageOnceAndLaterTextsHaveNoTexture) {
    image_.Write<uint8_t>(dt::kEnabled, 1);
    image_.Write<uint32_t>(dt::kState + dt::kPackage, kHolder);
    Run(&sub_8258C060);
    EXPECT_EQ(Order(), (std::vector<uint32_t>{kPackageDestroy, kOperatorDelete}));
    EXPECT_EQ(Low(fakes_.CallsTo(kPackageDestroy)[0].at_entry.r3), kHolder);
    EXPECT_EQ(Low(fakes_.CallsTo(kOperatorDelete)[0].at_entry.r3), kHolder);
    EXPECT_EQ(image_.Read<uint32_t>(dt::kState + dt::kPackage), 0u);

    Run(&sub_8258C060);
    EXPECT_EQ(fakes_.Calls().size(), 2u) << "a second release has nothing to free";

    SetCursor(32, 0);
    // The atlas size is still zero here and GlyphsOf divides by it, so the test looks at the
    // texture word and not at the glyphs.
    Print("A");
    ASSERT_EQ(adds_.size(), 1u) << "printing stays enabled";
    EXPECT_TRUE(fakes_.CallsTo(kPackageFind).empty());
    EXPECT_EQ(image_.Read<uint32_t>(adds_[0].node + 2 * 16 + 4), 0u) << "the texture item";
}

TEST_F(Lifecycle, SetPositionMovesCursorAndLineStartAndGetPositionAnswersTheLineStart) {
    Run(&sub_8258BE08, static_cast<uint32_t>(-5), 300);
    EXPECT_EQ(Cursor(), std::make_pair(-5, 300));
    EXPECT_EQ(LineStart(), std::make_pair(-5, 300));

    // Cursor and line start now differ, so the answer shows which of the two is returned.
    SetCursor(111, 222);
    constexpr uint32_t kOutX = kScratch + 0x3000, kOutY = kScratch + 0x3010;
    Run(&sub_8258BE28, kOutX, kOutY);
    EXPECT_EQ(image_.Read<int32_t>(kOutX), -5);
    EXPECT_EQ(image_.Read<int32_t>(kOutY), 300);

    Run(&sub_8258BE48, 602);
    EXPECT_EQ(image_.Read<uint32_t>(dt::kState + dt::kBucket), 602u);
}

// The base classes' deleting destructors.
struct DestroyCase {
    const char* name;
    PPCFunc* function;
    uint32_t table;
    uint32_t flags;
    bool freed;
};

class BaseDestroy : public TextWorld, public testing::WithParamInterface<DestroyCase> {};

TEST_P(BaseDestroy, StoresTheTableAndFreesTheRecordOnlyForFlagBitZero) {
    const DestroyCase& c = GetParam();
    constexpr uint32_t kRecord = kScratch + 0x5000;
    image_.Write<uint32_t>(kRecord, 0x11111111u);
    image_.Write<uint32_t>(kRecord + 4, 0x22222222u);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kRecord;
    ctx.r4 = c.flags;
    c.function(ctx, image_.base());
    // r3 still holds the record's address after the free. The faked operator delete leaves the
    // memory alone, which is why the words below can be read.
    EXPECT_EQ(Low(ctx.r3), kRecord);
    EXPECT_EQ(image_.Read<uint32_t>(kRecord), c.table);
    EXPECT_EQ(image_.Read<uint32_t>(kRecord + 4), 0x22222222u);
    const auto frees = fakes_.CallsTo(kOperatorDelete);
    ASSERT_EQ(frees.size(), c.freed ? 1u : 0u);
    if (c.freed) {
        EXPECT_EQ(Low(frees[0].at_entry.r3), kRecord);
    }
}

// Flags 2 and 3 tell a test of bit 0 from a test for nonzero: 2 has bit 0 clear and keeps the
// record, 3 has it set and frees it.
INSTANTIATE_TEST_SUITE_P(
    Flags, BaseDestroy,
    testing::Values(DestroyCase{"PlayerBaseKeptForFlags0", &sub_8258C5B0, dt::kPlayerBaseTable, 0, false},
                    DestroyCase{"PlayerBaseFreedForFlags1", &sub_8258C5B0, dt::kPlayerBaseTable, 1, true},
                    DestroyCase{"PlayerBaseKeptForFlags2", &sub_8258C5B0, dt::kPlayerBaseTable, 2, false},
                    DestroyCase{"InputObjectBaseKeptForFlags0", &sub_82591898, dt::kInputObjectBaseTable, 0, false},
                    DestroyCase{"InputObjectBaseFreedForFlags3", &sub_82591898, dt::kInputObjectBaseTable, 3, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, StoreBaseVtableWritesOnlyTheTableWord) {
    constexpr uint32_t kRecord = kScratch + 0x5000;
    image_.Write<uint32_t>(kRecord + 4, 0x22222222u);
    EXPECT_EQ(Run(&sub_8258C5F8, kRecord), kRecord);
    EXPECT_EQ(image_.Read<uint32_t>(kRecord), dt::kPlayerBaseTable);
    EXPECT_EQ(image_.Read<uint32_t>(kRecord + 4), 0x22222222u);
    EXPECT_TRUE(fakes_.Calls().empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace debug_text_test
