// The derived floats: out = float(float(in x in) x k), two single-precision
// products with the square rounded first, whatever flush mode the caller ran in.
#include <bit>
#include <cmath>
#include <string>
#include <xmmintrin.h>

#include "startup_fixture.h"

namespace static_init_test {
namespace {
namespace QEL_TEST_UNIT {

// Runs each initialiser on inputs chosen to expose the order of its two multiplications and
// compares the stored word bit for bit. A row of the table names the routine and the three
// addresses it works on; the test writes the inputs there, runs the routine, and reads the result
// back. SquareFirst and OtherWay compute the right and the wrong answer on the host. Two further
// tests run single rows with the flush bits set in both the context and the host register, and put
// both back before they look at the result.
struct DerivedCase {
    const char* name;
    PPCFunc* initialiser;
    // Addresses of the words, not their values: the result goes to out, the factors come from in
    // and k.
    uint32_t out, in, k;
};

const DerivedCase kDerived[] = {
    {"Out826C5B54", &sub_825D94C8, 0x826C5B54, 0x826032A8, 0x8200699C},
    {"Out826C5BA0", &sub_825D94F0, 0x826C5BA0, 0x826032EC, 0x820069C4},
    {"Out826C5CE0", &sub_825D96C0, 0x826C5CE0, 0x82616CB0, 0x8200843C},
    {"Out826C5D14", &sub_825D96E8, 0x826C5D14, 0x82616DA4, 0x8200846C},
    {"Out826C5D30", &sub_825D97C0, 0x826C5D30, 0x82616E5C, 0x8200850C},
    {"Out826C5D50", &sub_825D97E8, 0x826C5D50, 0x82616F30, 0x82008518},
    {"Out826C5D54", &sub_825D9860, 0x826C5D54, 0x826170B8, 0x8200854C},
    {"Out826C5D58", &sub_825D9888, 0x826C5D58, 0x8261710C, 0x82008644},
    {"Out826C5D64", &sub_825D98B0, 0x826C5D64, 0x82617120, 0x820086B8},
    {"Out826C5D68", &sub_825D98D8, 0x826C5D68, 0x82617188, 0x820086E4},
    {"Out826C5D6C", &sub_825D9900, 0x826C5D6C, 0x82617198, 0x82008718},
    {"Out826C5D70", &sub_825D9928, 0x826C5D70, 0x826171A8, 0x82008744},
    {"Out826C5D74", &sub_825D9950, 0x826C5D74, 0x826171B8, 0x82008774},
    {"Out826C5D78", &sub_825D9978, 0x826C5D78, 0x826171C8, 0x820087A8},
    {"Out826D81BC", &sub_825D9CA0, 0x826D81BC, 0x82618BA8, 0x820092B8},
    {"Out826D82D0", &sub_825D9CC8, 0x826D82D0, 0x82618DB4, 0x820092F4},
    {"Out826D82D8", &sub_825D9D00, 0x826D82D8, 0x8261936C, 0x820093D4},
    {"Out826D82DC", &sub_825D9D28, 0x826D82DC, 0x8261937C, 0x820097AC},
    {"Out826D82E0", &sub_825D9D50, 0x826D82E0, 0x8261938C, 0x820097D8},
    {"Out826D82E4", &sub_825D9D78, 0x826D82E4, 0x8261939C, 0x820097E8},
    {"Out826D82EC", &sub_825D9DA0, 0x826D82EC, 0x826193AC, 0x820097F8},
    {"Out826D82F0", &sub_825D9DC8, 0x826D82F0, 0x826193BC, 0x8200991C},
    {"Out826D82F8", &sub_825D9DF0, 0x826D82F8, 0x826193CC, 0x82009964},
    {"Out826D83CC", &sub_825D9E18, 0x826D83CC, 0x82619414, 0x820099DC},
};

// The named local holds the square already rounded to single precision, and that rounding is what
// separates this from OtherWay.
float SquareFirst(float in, float k) {
    const float square = in * in;
    return square * k;
}
// Mathematically the same product, but in x k is rounded first, so the last bits can differ.
float OtherWay(float in, float k) {
    const float product = in * k;
    return in * product;
}

class DerivedFloats : public StartupTest, public testing::WithParamInterface<DerivedCase> {};

TEST_P(DerivedFloats, SquareTheInputFirstThenScaleIt) {
    const DerivedCase& row = GetParam();
    // An input for which the other order of the products gives another word;
    // each row its own, so that a row reading another row's input shows.
    const float k = 0.3f + 0.0071f * static_cast<float>(row.out & 0xFF);
    // The low address byte spreads the inputs: 0xA8 is 168 and gives about 3.30, 0xEC is 236 and
    // gives about 4.23.
    float in = 1.0f + 0.0137f * static_cast<float>(row.in & 0xFF);
    // Moves one representable float at a time towards 4, so an input of 4.23 steps down and one of
    // 3.30 steps up. The bound ends the search if no input is found, and the assertion after it
    // then stops the test.
    for (int tries = 0; tries < 4096 && SquareFirst(in, k) == OtherWay(in, k); ++tries) in = std::nextafter(in, 4.0f);
    ASSERT_NE(SquareFirst(in, k), OtherWay(in, k)) << "an input that tells the two orders apart";
    Write<float>(row.in, in);
    Write<float>(row.k, k);

    Run(row.initialiser);

    // Comparing words instead of floats demands the exact bits, with no tolerance for a last-bit
    // difference.
    EXPECT_EQ(Read<uint32_t>(row.out), std::bit_cast<uint32_t>(SquareFirst(in, k)));
    EXPECT_NE(Read<uint32_t>(row.out), std::bit_cast<uint32_t>(OtherWay(in, k)));
    EXPECT_TRUE(Registered().empty());
}

// The row's name becomes the test's name, so names must be unique and made of characters
// googletest accepts.
INSTANTIATE_TEST_SUITE_P(StaticInit, DerivedFloats, testing::ValuesIn(kDerived),
                         [](const testing::TestParamInfo<DerivedCase>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, ADerivedFloatKeepsItsDenormalsWhenTheCallerRanVectorCode) {
    const DerivedCase& row = kDerived[0];
    // The square is about 1e-40, below the smallest normal float of about 1.18e-38, and half of
    // it, 5e-41, is still a nonzero denormal.
    Write<float>(row.in, 1e-20f);
    Write<float>(row.k, 0.5f);
    // In the SSE control register 0x8000 flushes denormal results to zero and 0x0040 reads
    // denormal operands as zero.
    ctx_.fp_control |= 0x8040u;
    _mm_setcsr(ctx_.fp_control);
    Run(row.initialiser);
    // The host register must be back to its default before the checks, because a denormal compared
    // in this mode would count as equal to 0.
    _mm_setcsr(test_support::kDefaultFpControl);
    ctx_.fp_control = test_support::kDefaultFpControl;

    const float out = Read<float>(row.out);
    EXPECT_NE(out, 0.0f) << "a denormal square is kept, not flushed";
    EXPECT_EQ(std::fpclassify(out), FP_SUBNORMAL);
}

TEST_F(StartupTest, ADenormalFactorIsLoadedAsItselfWhenTheCallerRanVectorCode) {
    const DerivedCase& row = kDerived[1];
    // The square is 2^40 and the product 2^-100, a normal number, so only a factor read as zero
    // could spoil the result.
    Write<float>(row.in, 0x1p20f);
    Write<uint32_t>(row.k, 0x00000200u);  // 2^-140
    ctx_.fp_control |= 0x8040u;
    _mm_setcsr(ctx_.fp_control);
    Run(row.initialiser);
    _mm_setcsr(test_support::kDefaultFpControl);
    ctx_.fp_control = test_support::kDefaultFpControl;
    EXPECT_EQ(Read<uint32_t>(row.out), std::bit_cast<uint32_t>(0x1p-100f));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace static_init_test
