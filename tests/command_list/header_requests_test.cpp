// While a slot diagnostics flag is on, the payload allocators take their
// header slot through CommandList::AllocateSlots, with the return address
// inside the allocator that the diagnostics see as the caller; with the flags
// off they take it themselves. The slot allocator runs translated, through a
// recording stand-in for its body.
#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "command_list/flags.h"
#include "command_list/list_record.h"
#include "interpolation/flags.h"
#include "list_fixture.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

// The slot allocator's own body, behind the stand-in the suite links for it.
extern "C" void __real___imp__sub_8258CAA0(PPCContext& ctx, uint8_t* base);

namespace command_list_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cl = command_list;
using test_support::GuestImage;
using test_support::ScopedSwitch;

constexpr uint32_t kAllocateSlots = 0x8258CAA0u;
constexpr uint32_t kCallerReturn = 0x82123458u;

struct HeaderCase {
    const char* name;
    PPCFunc* allocator;
    uint32_t r4, r5;  // the arguments behind the list, the header asked for
    uint32_t header_return;
    uint32_t command;
};
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }

struct HeaderRun {
    const char* name;
    bool diagnostics, native;
};
void PrintTo(const HeaderRun& r, std::ostream* out) { *out << r.name; }

class HeaderRequests : public testing::TestWithParam<std::tuple<HeaderCase, HeaderRun>> {};

TEST_P(HeaderRequests, GoThroughTheSlotAllocatorOnlyUnderDiagnostics) {
    const auto& [c, run] = GetParam();
    GuestImage image;
    test_support::FakeCallees fakes(image);
    fakes.BindBody(kAllocateSlots, [](PPCContext& ctx, uint8_t* base) { __real___imp__sub_8258CAA0(ctx, base); });
    MakeList(image, kListRecord, 100, 4);
    ScopedSwitch diagnostics(FLAGS_log_slot_callers_storage_(), run.diagnostics);
    ScopedSwitch native(FLAGS_native_command_list_storage_(), run.native);
    ScopedSwitch slots_translated(FLAGS_native_allocate_slots_storage_(), false);

    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kListRecord;
    ctx.r4 = c.r4;
    ctx.r5 = c.r5;
    ctx.lr = kCallerReturn;
    c.allocator(ctx, image.base());

    EXPECT_EQ(ctx.r3, kBuffer + 16 * 5) << "the payload behind the header";
    EXPECT_EQ(ctx.lr, kCallerReturn);
    EXPECT_EQ(image.Read<uint32_t>(kBuffer + 16 * 4), c.command);
    const auto requests = fakes.CallsTo(kAllocateSlots);
    if (!run.diagnostics) {
        EXPECT_TRUE(requests.empty());
        return;
    }
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].at_entry.r3, kListRecord);
    EXPECT_EQ(requests[0].at_entry.r4, 1u);
    EXPECT_EQ(requests[0].at_entry.lr, c.header_return);
}

INSTANTIATE_TEST_SUITE_P(
    Allocators, HeaderRequests,
    testing::Combine(
        testing::Values(HeaderCase{"Vertices", &sub_8258CB08, 3, 1, cl::kVerticesHeaderReturn, cl::kVerticesCommand},
                        HeaderCase{"Bytes", &sub_8258CB98, 40, 1, cl::kBytesHeaderReturn, cl::kBytesCommand},
                        HeaderCase{"Resolve", &sub_8258CC30, 1, 0, cl::kResolveHeaderReturn, cl::kResolveCommand}),
        testing::Values(HeaderRun{"UnderDiagnosticsTranslated", true, false},
                        HeaderRun{"UnderDiagnosticsSwitchedOn", true, true},
                        HeaderRun{"WithoutDiagnosticsTranslated", false, false},
                        HeaderRun{"WithoutDiagnosticsNative", false, true})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + std::string(std::get<1>(info.param).name);
    });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace command_list_test
