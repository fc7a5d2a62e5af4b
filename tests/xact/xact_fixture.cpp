#include "xact_fixture.h"

#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "support/scoped_switch.h"
#include "xact/flags.h"

namespace xact_test {

PPCContext XactTest::Context(uint32_t r3, uint32_t r4, uint32_t r5) const {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = kGarbage | r4;
    ctx.r5 = kGarbage | r5;
    ctx.fp_control |= guest::kFlushBits;
    return ctx;
}

test_support::ScratchMask XactTest::Frames(const PPCContext& ctx) {
    return {{{static_cast<uint32_t>(ctx.r1) - xact::frames::kDeepest, xact::frames::kDeepest}}};
}

void XactTest::ExpectSame(const test_support::DifferentialOutcome& outcome, const std::string& what) {
    for (const std::string& difference : outcome.differences) {
        if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << what << ": " << difference;
    }
}

void WriteSettingsClassTable(const test_support::GuestImage& image) {
    namespace xs = ::xact::settings;
    namespace xfn = ::xact::fn;
    const std::pair<uint32_t, uint32_t> slots[] = {
        {xs::kSlotCategoryRecord, xfn::kSettingsGetCategoryRecord},
        {xs::kSlotVariableRecord, xfn::kSettingsGetVariableRecord},
        {xs::kSlotParentCategory, xfn::kSettingsGetParentCategory},
        {xs::kSlotVolumeByte, xfn::kSettingsGetVolumeByte},
        {xs::kSlotCategoryFlag, xfn::kSettingsGetCategoryFlag},
        {xs::kSlotBuffer, xfn::kSettingsGetBuffer},
        {xs::kSlotNameBuckets, xfn::kSettingsGetNameBuckets},
    };
    for (const auto& [slot, function] : slots) image.Write<uint32_t>(xs::kClassTable + slot, function);
    image.PlaceInLookupTable(xfn::kSettingsGetBuffer, &sub_825C2200);
    image.PlaceInLookupTable(xfn::kSettingsGetNameBuckets, &sub_825C2208);
    image.PlaceInLookupTable(xfn::kSettingsGetCategoryRecord, &sub_825C23C8);
    image.PlaceInLookupTable(xfn::kSettingsGetVariableRecord, &sub_825C2428);
    image.PlaceInLookupTable(xfn::kSettingsGetParentCategory, &sub_825C24E8);
    image.PlaceInLookupTable(xfn::kSettingsGetVolumeByte, &sub_825C2518);
    image.PlaceInLookupTable(xfn::kSettingsGetCategoryFlag, &sub_825C2618);
}

void ConstructSettings(const test_support::GuestImage& image, uint32_t settings, uint32_t engine, uint32_t buffer) {
    test_support::ScopedSwitch off(FLAGS_native_xact_storage_(), false);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = settings;
    ctx.r4 = engine;
    sub_825C21B0(ctx, image.base());
    image.Write<uint32_t>(settings + ::xact::settings::kBuffer, buffer);
}

}  // namespace xact_test
