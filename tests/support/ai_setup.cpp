/*
 * Runs one racer's AI set-up on guest memory, either through the native functions or through the
 * translated ones, so that tests can compare the two. PlaceSetupWords writes the inputs and
 * RunSetup reads them back by address, so it has to come first unless the caller supplies other
 * words.
 */
#include "support/ai_setup.h"

#include "ai_drivers/flags.h"
#include "ai_drivers/frames.h"
#include "ai_drivers/guest_globals.h"
#include "ai_drivers/resets.h"
#include "ai_drivers/table.h"
#include "qel_pch.h"
#include "support/scoped_switch.h"

namespace test_support::ai {
namespace {

// DataTables::Item: no bounds check, as the title's.
uint32_t ParameterRecord(const uint8_t* base, uint32_t item_word) {
    const int32_t item = guest::load_be<int32_t>(base, item_word);
    // A negative item means no record, and the set-up then gets address 0.
    if (item < 0) return 0;
    const uint32_t tables = guest::load_be<uint32_t>(base, ai_drivers::kDataTablesWord);
    const uint32_t items = guest::load_be<uint32_t>(base, tables + ai_drivers::kDataTableItems);
    return items + ai_drivers::kDataTableItemSize * static_cast<uint32_t>(item);
}

void Call(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t r3, uint32_t r4 = 0) {
    ctx.r3 = r3;
    ctx.r4 = r4;
    // Only r3, r4 and the return address are set; r1 stays the caller's, and a result comes back
    // in r3.
    ctx.lr = kSetupReturn;
    function(ctx, base);
}

}  // namespace

SetupWords PlaceSetupWords(const GuestImage& image, int32_t slot, int32_t item, uint32_t start_mode) {
    const SetupWords words{kSetupWords, kSetupWords + 4, kSetupWords + 8};
    image.Write<int32_t>(words.slot, slot);
    image.Write<int32_t>(words.item, item);
    image.Write<uint32_t>(words.start_mode, start_mode);
    return words;
}

uint32_t RunSetup(PPCContext& ctx, uint8_t* base, Form form, const SetupWords& words) {
    // The record and the start mode are read before the forms part, so both work from the same
    // values.
    const uint32_t record = ParameterRecord(base, words.item);
    const bool start = guest::load_be<uint32_t>(base, words.start_mode) == 0;
    if (form == Form::kNative) {
        const uint32_t driver = ai_drivers::Of(base, words.slot);
        ai_drivers::ResetDriver(base, driver);
        ai_drivers::SetParams(base, driver, record);
        if (start) {
            // The native step is handed the stack pointer its translated twin would have after
            // opening its frame.
            ai_drivers::StartRace(base, driver, static_cast<uint32_t>(ctx.r1) - ai_drivers::frames::kStartRace);
        } else {
            ai_drivers::ResetControl(base, driver,
                                     static_cast<uint32_t>(ctx.r1) - ai_drivers::frames::kResetControl);
        }
        return driver;
    }
    ScopedSwitch translated{FLAGS_native_ai_drivers_storage_(), false};
    Call(ctx, base, sub_82139728, words.slot);
    // Taken at once, because the next Call overwrites r3.
    const uint32_t driver = static_cast<uint32_t>(ctx.r3);
    Call(ctx, base, sub_8213AAA8, driver);
    Call(ctx, base, __imp__sub_82138D00, driver, record);
    Call(ctx, base, start ? __imp__sub_82139DA0 : __imp__sub_82139580, driver);
    return driver;
}

}  // namespace test_support::ai
