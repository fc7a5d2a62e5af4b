// XACT's first-call lines, in children: with native_xact off no row writes a
// "native running" line; with it on each native writes its label once
// however often it runs, the name hash even on a call it declines.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/xact.h"
#include "records/xact_cue.h"
#include "records/xact_sound_bank.h"
#include "records/xact_wave_entry.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "support/xact_settings_file.h"
#include "support/xact_sound_bank_file.h"
#include "xact/flags.h"
#include "xact_fixture.h"

namespace xact_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr uint32_t kPool = test_support::kScratch + 0x100u;
constexpr uint32_t kName = test_support::kScratch + 0x1000u;
constexpr uint32_t kSettings = test_support::kScratch + 0x2000u;
constexpr uint32_t kBuffer = test_support::kScratch + 0x3000u;
constexpr uint32_t kFader = test_support::kScratch + 0x1100u;
constexpr uint32_t kBank = test_support::kScratch + 0x4000u;
constexpr uint32_t kImage = test_support::kScratch + 0x4200u;
constexpr uint32_t kWaveEntry = test_support::kScratch + 0x4400u;
constexpr uint32_t kCue = test_support::kScratch + 0x4800u;

// Builds one object of each kind in scratch memory and calls the rows on them, so the tests differ
// only in the switch and in what they expect of the log.
class OnceLines : public XactTest {
protected:
    // The rows that need no heap, each called twice; the hash also with a
    // bucket count of 0, which it declines.
    void CallRows() {
        test_support::xact_file::WriteSettingsClassTable(image_);
        test_support::xact_file::Write(image_, kBuffer, {{{"Global"}, {"Music", 1, 0, 0}}, {}, {}, 0, 3, 1});
        image_.WriteText(kName, "Music");
        test_support::xact_bank::WriteBankClassTable(image_);
        test_support::xact_bank::Write(image_, kImage, {{1, 1}, 0, {}, {}});
        test_support::xact_bank::PlaceBank(image_, kBank, kImage, 0x100);
        Put(kWaveEntry + xact::wave_entry::kFormat, 2);
        // The next field points back at the list's own start, the usual form of an empty circular
        // list, so FindVariable has a valid list to search with nothing in it.
        Put(kCue + xact::cue::kVariablesNext, kCue + xact::cue::kVariables);
        // A second round tells a line written once from a line written per call, which would be
        // counted twice.
        for (int round = 0; round < 2; ++round) {
            // The declined call comes before the one with 7 buckets, so it is the first to reach
            // the native and has to write the line; the later hash calls must add none.
            PPCContext ctx = Context(0, kName, 0);
            sub_825BFC50(ctx, image_.base());
            ctx = Context(0, kName, 7);
            sub_825BFC50(ctx, image_.base());
            ctx = Context(kPool);
            sub_825C2060(ctx, image_.base());
            ctx = Context(kSettings, 0x40999000u);
            sub_825C21B0(ctx, image_.base());
            // The constructor has just set the buffer field to 0, so the settings file must be
            // attached again in each round, after the constructor and before GetParentCategory
            // reads through it.
            Put(kSettings + xact::settings::kBuffer, kBuffer);
            ctx = Context(kSettings, 1);
            sub_825C24E8(ctx, image_.base());
            ctx = Context(kFader);
            sub_825CC0A0(ctx, image_.base());
            ctx = Context(kBank, 1);
            sub_825C8230(ctx, image_.base());
            ctx = Context(kWaveEntry);
            sub_825CEE28(ctx, image_.base());
            ctx = Context(kCue);
            sub_825C4D90(ctx, image_.base());
            ctx = Context(kCue, 1);
            sub_825C5758(ctx, image_.base());
            ctx = Context(kCue);
            sub_825C4FC0(ctx, image_.base());
            ctx = Context(kWaveEntry);
            sub_820A8958(ctx, image_.base());
            ctx = Context(kWaveEntry);
            sub_82379D50(ctx, image_.base());
        }
    }
};

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search resumes one character past each match and stops at npos, so text without a match
    // gives 0.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(OnceLines, NoLineWithTheSwitchOff) {
    // A first-call line can be seen only in a process where that native has not run yet. A child
    // gives each test such a start, whatever ran before it in the parent.
    const std::string text = test_support::LogOfAChild("QEL_XACT_ONCE_OFF", "qel-xact-once-off", [&] {
        test_support::ScopedSwitch off(FLAGS_native_xact_storage_(), false);
        CallRows();
    });
    // Only the common part of the lines is searched for, so a line from any native at all fails
    // the test, including one whose label is not listed below.
    EXPECT_EQ(Count(text, "native running"), 0u) << text;
}

TEST_F(OnceLines, EachLabelOnceWithTheSwitchOn) {
    const std::string text = test_support::LogOfAChild("QEL_XACT_ONCE_ON", "qel-xact-once-on", [&] {
        test_support::ScopedSwitch on(FLAGS_native_xact_storage_(), true);
        CallRows();
    });
    // Five of these functions are not called by CallRows itself: the settings base constructor,
    // GetCategoryRecord, GetBuffer, GetSimpleCues and GetHeader. Their lines come from the calls
    // that other rows make to them. Each label holds its function's address, so no label can match
    // inside another's line.
    for (const char* label :
         {"native running (game): sub_825BFC50 XACTHashName", "native running (game): sub_825C2060 XACTNodePool::XACTNodePool",
          "native running (game): sub_825C21B0 XACTGlobalSettings::XACTGlobalSettings",
          "native running (game): sub_825C3508 XACTGlobalSettingsBase::XACTGlobalSettingsBase",
          "native running (game): sub_825C24E8 XACTGlobalSettings::GetParentCategory",
          "native running (game): sub_825C23C8 XACTGlobalSettings::GetCategoryRecord",
          "native running (game): sub_825C2200 XACTGlobalSettings::GetBuffer",
          "native running (game): sub_825CC0A0 XACTFader::XACTFader",
          "native running (game): sub_825C8230 XACTSoundBank::GetCueRecord",
          "native running (game): sub_825C7AB0 XACTSoundBank::GetSimpleCues",
          "native running (game): sub_825C7AA8 XACTSoundBank::GetHeader",
          "native running (game): sub_825CEE28 XACTWaveEntry::GetFormatTag",
          "native running (game): sub_825C4D90 XACTCue::GetStateInternal",
          "native running (game): sub_825C5758 XACTCue::FindVariable",
          "native running (game): sub_825C4FC0 XACTCue::DetachSound",
          "native running (game): sub_820A8958 XACTWaveEntry::GetLoopStart",
          "native running (game): sub_82379D50 XACTWaveEntry::GetLoopLength"}) {
        EXPECT_EQ(Count(text, label), 1u) << label << "\n" << text;
    }
}

TEST_F(OnceLines, AGuardThatDeclinesWritesNoLine) {
    // A bank whose class table holds another function at +64 (which does
    // GetHeader's work through the lookup table): the readers decline, and
    // only GetHeader's own line appears, from the translated readers' calls.
    constexpr uint32_t kOtherTable = test_support::kScratch + 0x5000u;
    constexpr uint32_t kOtherHeader = 0x825D8F30u;
    const std::string text = test_support::LogOfAChild("QEL_XACT_ONCE_GUARD", "qel-xact-once-guard", [&] {
        test_support::ScopedSwitch on(FLAGS_native_xact_storage_(), true);
        test_support::xact_bank::Write(image_, kImage, {{1, 1}, 0, {"Engines"}, {}});
        test_support::xact_bank::PlaceBank(image_, kBank, kImage, 0x200);
        // Only the header slot of this table is filled, as it is the one the readers are meant to
        // go through here.
        Put(kOtherTable + xact::bank::kSlotHeader, kOtherHeader);
        // The translated readers make an indirect call to the address in the slot, so the lookup
        // table needs a function there to run.
        image_.PlaceInLookupTable(kOtherHeader, &sub_825C7AA8);
        // The bank's first word is its class table pointer. It is replaced after PlaceBank, so
        // that placing the bank cannot overwrite it.
        Put(kBank, kOtherTable);
        // Both readers run in both rounds, so GetHeader is reached repeatedly, yet its line may
        // appear only once.
        for (int round = 0; round < 2; ++round) {
            PPCContext ctx = Context(kBank);
            sub_825C7B70(ctx, image_.base());
            ctx = Context(kBank);
            sub_825C6928(ctx, image_.base());
        }
    });
    EXPECT_EQ(Count(text, "sub_825C7AA8 XACTSoundBank::GetHeader"), 1u) << text;
    // The bare address is searched for, without the usual prefix or name, so a mention of either
    // reader in any form fails the test.
    for (const char* label : {"sub_825C7B70", "sub_825C6928"}) EXPECT_EQ(Count(text, label), 0u) << label << "\n" << text;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace xact_test
