// The first-call lines of the second half's natives: each logs its exact
// label once, however often it runs, whether an override or another native
// reaches it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "base/log.h"
#include "matrix_math/inverse.h"
#include "matrix_math/quaternions.h"
#include "matrix_math/setup.h"
#include "matrix_math/sin_cos.h"
#include "matrix_math/transforms.h"
#include "support/guest_image.h"
#include "support/once_log_child.h"
#include "support/temp_folder.h"

namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kOut = 0x40000000u, kIn = 0x40000100u, kMore = 0x40000200u, kScratchArea = 0x40000400u;

// Every native of the second half once, in an order where callers come
// before the natives they call.
void CallEveryNative(uint8_t* base) {
    using namespace matrix_math;
    Inverse(base, kOut, kIn);
    ObjectInverse(base, kMore);
    Vec3SwapXZ(base, kOut);
    QuaternionMultiply(base, kOut, kIn, kMore);
    QuaternionNormalizeSelf(base, kOut);
    SinCos(base, 0.5, kOut, kOut + 4);
    SetIdentity(base, kOut);
    Set(base, kOut, kIn);
    FromQuaternion(base, kOut, kIn);
    FromQuaternionAndRow(base, kOut, kIn);
    ProjectPoint(base, kOut, kIn, kMore);
    MultiplyReversed(base, kOut, kIn, kMore);
    InverseRotate(base, kOut, kIn, kMore);
    RotateX(base, kOut, kIn, kMore, kScratchArea);
    RotateY(base, kOut, kIn, kMore, kScratchArea);
    RotateZ(base, kOut, kIn, kMore, kScratchArea);
    QuaternionFromAxisAngle(base, kOut, kIn, 0.25, kScratchArea);
    QuaternionFromMatrix(base, kOut, kIn);
    QuaternionXAxis(base, kOut, kIn, kScratchArea);
    Vec4Transform(base, kOut, kIn, kMore);
}

const char* const kLabels[] = {
    "sub_820A9988 Matrix::Inverse",
    "sub_820A9BC8 ObjectInverse",
    "sub_820AB688 Vec3::SwapXZ",
    "sub_82293D78 Quaternion::Multiply",
    "sub_82293F10 Quaternion::NormalizeSelf",
    "sub_820B0E10 SinCos",
    "sub_822936E0 Matrix::SetIdentity",
    "sub_822935A0 Matrix::Set",
    "sub_822936F0 Matrix::FromQuaternion",
    "sub_82293CB0 Quaternion::LengthSquared",
    "sub_822937D8 Matrix::FromQuaternionAndRow",
    "sub_82293600 Matrix::ProjectPoint",
    "sub_82293988 Matrix::MultiplyReversed",
    "sub_82293998 Matrix::InverseRotate",
    "sub_820A65F0 Matrix::RotateX",
    "sub_820A67F8 Matrix::RotateY",
    "sub_820A2D30 Matrix::RotateZ",
    "sub_82293E68 Quaternion::FromAxisAngle",
    "sub_82293AD8 Quaternion::FromMatrix",
    "sub_82293DF0 Quaternion::XAxis",
    "sub_820AB560 Vec4::Transform",
};

// The once-flags belong to the process: the calls run in a freshly started
// child, which runs this body again and takes the parent's file name from the
// environment.
TEST(MathSecondHalfOnceLog, EachNativeLogsItsExactLabelOnceOverTwoRounds) {
    const std::string text = test_support::LogOfAChild("QEL_MATH_SECOND_HALF_ONCE_LOG_FILE", "qel-math-2-once", [] {
        test_support::GuestImage image;
        for (int round = 0; round < 2; ++round) CallEveryNative(image.base());
    });
    const auto lines = test_support::NativeLabelCounts(text);
    for (const char* label : kLabels) {
        const auto found = lines.find(label);
        EXPECT_TRUE(found != lines.end() && found->second == 1) << label << "\n" << text;
    }
    for (const auto& [label, count] : lines) EXPECT_EQ(count, 1) << label;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
