/*
 * Runs one guest call with native_cameras off and then on, and gathers the differences, both call
 * logs and a guest image for a test to inspect. RunForms compares the two forms under a scratch
 * mask, then repeats the native run on its own clone of the image. Differences joins the memory
 * and register outcome with the first mismatch between the logs, so an empty result means the
 * forms agree.
 */
#include "surfaces_forms.h"

#include "cameras/flags.h"
#include "support/fake_callees.h"
#include "support/scoped_switch.h"

namespace surfaces_test {

namespace tc = test_support::camera;

PPCContext CallContext(uint64_t r3) {
    PPCContext ctx = test_support::MakeContext(kEntryR1);
    ctx.r3 = r3;
    ctx.lr = 0x82123450u;
    return ctx;
}

// The range is a start and a length of 4 + 8 * saved bytes, ending at r1 - 4. With saved = 6 it
// starts at r1 - 56 and spans 52 bytes, so it takes in the LR word at r1 - 8.
ScratchMask::Range SavedSlots(uint32_t r1, unsigned saved) {
    const uint32_t low = r1 - 8 - 8 * saved;
    return {low, r1 - 4 - low};
}

Forms RunForms(const GuestImage& image, const PPCContext& ctx, const std::function<void(PPCContext&, uint8_t*)>& run,
               const ScratchMask& mask, const std::function<void(CameraDevices&)>& configure) {
    auto& flag = FLAGS_native_cameras_storage_();
    // Sets the switch to the value it already has, so that the guard puts it back after the set
    // calls below.
    const test_support::ScopedSwitch keep(flag, flag.get());
    Forms forms{{}, {}, {}, image.Clone()};
    {
        test_support::FakeCallees fakes(image);
        tc::BindVideoOutputChain(fakes);
        CameraDevices devices(fakes);
        if (configure) configure(devices);
        size_t translated_calls = 0;
        forms.outcome = test_support::RunTwoForms(
            image, ctx,
            [&](PPCContext& c, uint8_t* base) {
                flag.set(false);
                run(c, base);
                // Both forms log into the same fakes, so this count marks the split: 5 here and 9
                // at the end give logs of 5 and 4 calls. It relies on the translated form running
                // first.
                translated_calls = fakes.Calls().size();
            },
            [&](PPCContext& c, uint8_t* base) {
                flag.set(true);
                run(c, base);
            },
            mask);
        const std::vector<LoggedCall> log = tc::CallLogOf(fakes);
        forms.translated_log.assign(log.begin(), log.begin() + static_cast<ptrdiff_t>(translated_calls));
        forms.native_log.assign(log.begin() + static_cast<ptrdiff_t>(translated_calls), log.end());
    }
    // The native run once more, on a copy the test may read.
    test_support::FakeCallees fakes(forms.native_image);
    tc::BindVideoOutputChain(fakes);
    CameraDevices devices(fakes);
    // These devices are new, so they need the same configuration again for this run to match the
    // compared one.
    if (configure) configure(devices);
    flag.set(true);
    PPCContext c = ctx;
    run(c, forms.native_image.base());
    return forms;
}

std::vector<std::string> Differences(const Forms& forms) {
    std::vector<std::string> out = forms.outcome.differences;
    const std::string logs = tc::FirstLogDifference(forms.translated_log, forms.native_log);
    if (!logs.empty()) out.push_back("call logs (translated against native): " + logs);
    return out;
}

uint32_t NativeWord(const Forms& forms, uint32_t address) { return forms.native_image.Read<uint32_t>(address); }

}  // namespace surfaces_test
