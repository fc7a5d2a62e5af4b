// Each native of the vector library and the matrix core writes its first-call
// line once, with its exact label; the host vector operations write none.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "base/log.h"
#include "matrix_math/products.h"
#include "qel_pch.h"
#include "support/temp_folder.h"
#include "vector_library/overrides.h"
#include "vector_library/vector.h"
#include "vector_library/vector_fixture.h"
#include "vector_library/vector_routines.h"
#include "vehicle_accessors/flags.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support;

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
size_t Count(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// Natives reached without an override, with their labels.
const char* const kDirectLabels[] = {
    "sub_82294348 Vec4::DivideBy", "sub_82293818 Matrix::SetTranslation", "sub_82293880 Matrix::Rotate",
    "sub_8209BD50 Matrix::Multiply", "sub_822B8F78 Matrix::MultiplyUnaligned", "sub_820A0AC0 Matrix::Copy",
};

TEST(OnceLog, EveryNativeLogsItsLabelOnceAndTheHostOperationsNone) {
    // The process id keeps test runs that go on at the same time from sharing a log file.
    const auto path = std::filesystem::temp_directory_path() / ("qel-math-once-" + std::to_string(getpid()) + ".log");
    auto calls = [&] {
        base::StartLogFile(path.string(), "info");
        GuestImage image;
        WriteConstants(image, kTitleConstants);
        uint8_t* memory = image.base();
        const vector_library::Vector v{1, 2, 3, 4};
        // The second round is what tests the "once": a native that logged on each call would leave
        // two lines with its label.
        for (int round = 0; round < 2; ++round) {
            for (const auto& row : vector_library::kOverrides) {
                PPCContext ctx = MakeContext();
                // Four separate slots, 64 bytes apart, give valid addresses to each override
                // whatever registers it reads, and f1 supplies a scalar that is not zero.
                ctx.r3 = kScratch, ctx.r4 = kScratch + 0x40, ctx.r5 = kScratch + 0x80, ctx.r6 = kScratch + 0xC0;
                ctx.f1 = 2.0;
                // Calls the native directly, so the state of its flag does not matter.
                row.native(ctx, memory);
            }
            vector_library::Vec4DivideBy(memory, kScratch, 2.0);
            vector_library::MatrixSetTranslation(memory, kScratch, kScratch + 0x40);
            vector_library::MatrixRotate(memory, kScratch, kScratch + 0x40, kScratch + 0x80);
            matrix_math::Multiply(memory, kScratch, kScratch + 0x40, kScratch + 0x80);
            matrix_math::MultiplyUnaligned(memory, kScratch, kScratch + 0x40, kScratch + 0x80);
            matrix_math::Copy(memory, kScratch, kScratch + 0x40);
            // From here to the end of the round come the host operations. They have no label in
            // either list, so a line from one of them makes the final total too high.
            vector_library::Dot(v, v), vector_library::Add(v, v), vector_library::Sub(v, v);
            vector_library::Cross(v, v), vector_library::Scale(v, 2.0);
            vector_library::AddValue(memory, kScratch, kScratch, v, true);
            vector_library::StoreVector(memory, kScratch, vector_library::LoadVector(memory, kScratch));
        }
    };
    // The calls run in a child process, so the log file it opens and the first-call state it uses
    // up do not carry over to other tests. The parent waits for the exit before it reads the file,
    // and std::exit, unlike an abort, runs the exit handlers first.
    EXPECT_EXIT(
        {
            calls();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The text is already in memory, so the file can go before the checks and no failure leaves it
    // behind.
    std::filesystem::remove(path);
    size_t labels = 0;
    for (const auto& row : vector_library::kOverrides) {
        // The newline closes the match, so a longer label that starts with this one is not counted
        // for it.
        EXPECT_EQ(Count(text.str(), fmt::format("native running (game): {}\n", row.name)), 1u) << row.name;
        ++labels;
    }
    for (const char* label : kDirectLabels) {
        EXPECT_EQ(Count(text.str(), fmt::format("native running (game): {}\n", label)), 1u) << label;
        ++labels;
    }
    // Counts the lines without a label. Each known label was found once, so a higher total means a
    // native or host operation logged something outside both lists.
    EXPECT_EQ(Count(text.str(), "native running (game): "), labels) << text.str();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
