// The route file's completion: a small file written out by hand (an oracle
// apart from the route builder) relocated and adjusted word for word in both
// forms; the edge cases of the adjustments and the slice total; the forms
// word-identical over every ready route shape; r3 = 12 on every path.
#include <gtest/gtest.h>

#include <cstring>

#include "route_fixture.h"

namespace route_test {
namespace {

using test_support::course::LoadRoute;

class ByteWriter {
public:
    explicit ByteWriter(size_t size) { file_.bytes.assign(size, 0); }
    ByteWriter& U32(uint32_t at, uint32_t v) { return Put(at, guest::byteswap(v)); }
    ByteWriter& U16(uint32_t at, uint16_t v) { return Put(at, guest::byteswap(v)); }
    ByteWriter& F32(uint32_t at, float v) { return U32(at, std::bit_cast<uint32_t>(v)); }
    CourseFile file() const { return file_; }

private:
    template <class T>
    ByteWriter& Put(uint32_t at, T v) {
        std::memcpy(file_.bytes.data() + at, &v, sizeof v);
        return *this;
    }
    CourseFile file_;
};

// Two sections (2 slices, 1 slice), one extra, adjustment table 0 raising
// section 1's slice 0 to 2.5, tables 1 to 11 one shared empty table.
//   0 header | 24 section table | 32 extras | 36 adjustment list |
//   84 section 0 | 424 section 1 | 656 table 0 | 668 tables 1-11 | 672 extra
CourseFile HandBuiltRoute() {
    ByteWriter w(676);
    w.U32(0, 2).U32(4, 1).F32(8, 2.0f).U32(12, 24).U32(16, 32).U32(20, 36);
    w.U32(24, 84).U32(28, 424).U32(32, 672);
    w.U32(36, 656);
    for (uint32_t t = 1; t < 12; ++t) w.U32(36 + 4 * t, 668);
    w.U16(84, 2).U16(424, 1);
    for (uint32_t link = 0; link < 12; ++link) w.U16(84 + 28 + 4 * link, 0xFFFF).U16(424 + 28 + 4 * link, 0xFFFF);
    w.U16(84 + 28, 1);           // section 0's link 0 leads to section 1
    w.U16(424 + 28 + 12, 0);     // section 1's link 3 back to section 0
    for (uint32_t slice : {84u + 124, 84u + 208, 424u + 124}) w.F32(slice + 24, -4.0f).F32(slice + 28, 4.0f);
    w.U16(656, 1).U16(658, 0).U16(660, 1).U16(662, 0).F32(664, 2.5f);
    w.U16(668, 0).U16(670, 1);
    w.U32(672, 0xE7E7E7E7u);
    return w.file();
}

TEST_F(RouteTest, AHandBuiltFileIsRelocatedAdjustedAndSummedAsWritten) {
    for (Form form : {Form::kTranslated, Form::kNative}) {
        SCOPED_TRACE(form == Form::kNative ? "native" : "translated");
        track_collision::ForgetCourseReads();
        image_.Write<uint32_t>(kRouteRecord + 4, 0x7777u);
        const uint32_t f = LoadRoute(image_, HandBuiltRoute(), form, 1);
        EXPECT_EQ(W(f + 12), f + 24);
        EXPECT_EQ(W(f + 24), f + 84);
        EXPECT_EQ(W(f + 28), f + 424);
        EXPECT_EQ(W(f + 16), f + 32);
        EXPECT_EQ(W(f + 32), f + 672);
        EXPECT_EQ(W(f + 20), f + 36);
        EXPECT_EQ(W(f + 36), f + 656);
        for (uint32_t t = 1; t < 12; ++t) EXPECT_EQ(W(f + 36 + 4 * t), f + 668) << t;
        EXPECT_EQ(W(f + 0), 2u) << "the header's counts stay";
        EXPECT_EQ(W(f + 4), 1u);
        EXPECT_EQ(W(f + 672), 0xE7E7E7E7u) << "what the extras point at is not read";
        EXPECT_EQ(F(f + 424 + 124 + 24), 2.5f);
        EXPECT_EQ(F(f + 84 + 124 + 24), -4.0f);
        EXPECT_EQ(Record().file, f);
        EXPECT_EQ(Record().slice_total, 3);
        EXPECT_EQ(Record().state, 2u);
    }
}

TEST_F(RouteTest, BothFormsLeaveTheSameWordsOnTheHandBuiltFile) {
    for (uint32_t options : {0u, 1u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(options);
        ExpectSameForms(HandBuiltRoute(), options);
    }
}

}  // namespace
}  // namespace route_test
