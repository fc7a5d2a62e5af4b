/*
 * Prepares the guest image with one set's title words, runs guest functions under register checks,
 * and reads strings and named animation entries back as host values that can be compared with the
 * model.
 */
#include "movie_fixture.h"

#include "support/constant_set_name.h"

namespace ui_movies_load_test {

MovieTest::MovieTest() { test_support::physics::WriteTitleConstants(image_, GetParam()); }

uint32_t MovieTest::Run(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    // r31 and r27 are the caller's in the PowerPC convention, so these marks must survive the
    // call.
    ctx.r31 = 0x31313131u;
    ctx.r27 = 0x27272727u;
    const uint64_t r1 = ctx.r1;
    function(ctx, image_.base());
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.r31, 0x31313131u);
    EXPECT_EQ(ctx.r27, 0x27272727u);
    return static_cast<uint32_t>(ctx.r3);
}

char NameSeparator(ConstantSet set) {
    // The guest is big-endian, so the first character is the top byte: 0x41424344 gives 'A'.
    return static_cast<char>(test_support::physics::TitleWordValue(test_support::physics::ui_movie_words::kSeparator,
                                                                   set) >> 24);
}

std::string GuestString(const test_support::GuestImage& image, uint32_t str) {
    const uint32_t size = image.Read<uint32_t>(str + 20);
    const uint32_t capacity = image.Read<uint32_t>(str + 24);
    // Above 15 the word at +4 points to the text; otherwise the text itself starts there.
    const uint32_t data = capacity > 15 ? image.Read<uint32_t>(str + 4) : str + 4;
    std::string out;
    for (uint32_t k = 0; k < size; ++k) out.push_back(static_cast<char>(image.Read<uint8_t>(data + k)));
    EXPECT_EQ(image.Read<uint8_t>(data + size), 0u) << "terminated";
    return out;
}

NamedModel NamedEntry(const test_support::GuestImage& image, uint32_t movie, uint32_t index) {
    const uint32_t entry = movie + um::movie::kNamed + um::named::kBytes * index;
    return {GuestString(image, entry), image.Read<uint32_t>(entry + um::named::kScene),
            image.Read<uint32_t>(entry + um::named::kAnimation)};
}

std::string SetName(const testing::TestParamInfo<ConstantSet>& info) { return test_support::physics::SetName(info); }

}  // namespace ui_movies_load_test
