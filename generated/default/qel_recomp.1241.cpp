// Translated functions: the pause menu's display settings sub-screen
// (screen 1): the four display switches edited sideways and stored into the
// save at once, the confirmation row's accept, defaults and back; the value
// step and the choice labels. A switch is read as on or off through the
// settings' bound (the save may hold any word there; the word is kept).
#include <cstdint>

#include "pause_menu_steps.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/menu_framework.h"
#include "records/pause_menu.h"
#include "records/race_dialog.h"

namespace ps = pause_menu::settings;
namespace fn = pause_menu::fn;
namespace mv = pause_menu::movie;
namespace ix = pause_menu::index;
namespace sd = pause_menu::sound;
namespace dp = pause_menu::display;
namespace st = race_dialog::settings;

using namespace pause_menu_steps;

namespace {

constexpr uint32_t kRowsFrame = 144;
constexpr unsigned kRowsSaved = 4;

// The settings word row i edits: the edited switches +36..+48, the choice +144.
constexpr uint32_t ValueWord(uint32_t row) {
    return row < dp::kChoiceRow ? st::kEdited + st::kSwitches + 4 * row : ps::kChoice;
}

// The value of row i as the sub-screen uses it. qel-fix: an edited switch
// comes from the save as stored; it is read as on or off through the
// settings' bound, so that a word other than 0 or 1 still shows and steps.
uint32_t Value(PPCContext& ctx, uint8_t* base, uint32_t row) {
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ValueWord(row));                    // lwz r11,word(r31)
    return row < dp::kChoiceRow ? race_dialog::bounds::Switch(U32(ctx.r11)) : U32(ctx.r11);
}

// Copies four switch words from one column of the settings to another.
void CopySwitches(PPCContext& ctx, uint8_t* base, uint32_t from, uint32_t to) {
    for (uint32_t k = 0; k < st::kSwitchCount; ++k) {
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + from + 4 * k);                  // lwz r11,from+4k(r31)
        PPC_STORE_U32(U32(ctx.r31) + to + 4 * k, U32(ctx.r11));               // stw r11,to+4k(r31)
    }
}

// r3 = the list; bl an action test: true when it fired.
bool Fired(PPCContext& ctx, uint8_t* base, uint32_t k, uint32_t test) {
    ListCall(ctx, base, fn::kDisplayScreen, k, test);
    return (U32(ctx.r3) & 0xFF) != 0;                                         // clrlwi. r3,r3,24
}

// The way out through the wait step and step 10, the values in force
// stored; answers 8.
void Leave(PPCContext& ctx, uint8_t* base, uint32_t k) {
    CallAt(ctx, base, fn::kDisplayScreen, k, fn::kShowDisplayChoices);
    SwitchScreen(ctx, base, fn::kDisplayScreen, k + 1, ix::kNone, ix::kWait, ix::kLeaveDisplay);
    CallAt(ctx, base, fn::kDisplayScreen, k + 2, fn::kStoreSettings);         // bl PauseMenu::StoreSettings
    ctx.r3 = dp::kChanged;                                                    // li r3,8
}

}  // namespace

// sub_8220CC60 PauseMenu::ShowDisplayChoices: for each row of (8, 2), the
// first label's picture 0 and mark shown when the row's value is 1, the
// second label's picture 1 and mark hidden; the other way round otherwise.
PPC_FUNC_IMPL(__imp__sub_8220CC60) {
    guest_frames::Open(ctx, base, kRowsFrame, kRowsSaved);
    ctx.r31 = Settings(ctx, base);
    FindNode(ctx, base, fn::kShowDisplayChoices, 0, mv::kDisplayItem, 2);
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r3) + mv::kFirstField);                    // lwz r29,100(r3)
    ctx.r28 = PPC_LOAD_U32(U32(ctx.r3) + mv::kChildCount);                    // lwz r28,104(r3)
    for (uint32_t i = 0; S32(i) < S32(ctx.r28); ++i) {
        const bool first = Value(ctx, base, i) == 1;
        FindNode(ctx, base, fn::kShowDisplayChoices, 1, mv::kDisplayItem, U32(ctx.r29 + i));
        ctx.r30 = PPC_LOAD_U32(U32(ctx.r3) + mv::kFirstField);                // lwz r30,100(r3): f
        for (uint32_t label = 0; label < 2; ++label) {
            const uint32_t on = (label == 0) == first ? 1 : 0;
            FindNode(ctx, base, fn::kShowDisplayChoices, 2 + 3 * label, mv::kDisplayItem, U32(ctx.r30 + label));
            ctx.r27 = U32(ctx.r3);                                            // mr r27,r3
            Child(ctx, base, fn::kShowDisplayChoices, 3 + 3 * label, ctx.r27, 0);
            PPC_STORE_U32(U32(ctx.r3) + mv::kPicture, 1 - on);                // stw r11,108(r3)
            Child(ctx, base, fn::kShowDisplayChoices, 4 + 3 * label, ctx.r27, 2);
            PPC_STORE_U32(U32(ctx.r3) + mv::kShown, on);                      // stw r11,80(r3)
        }
    }
    guest_frames::Close(ctx, base, kRowsFrame, kRowsSaved);
}

// sub_8220CDA0 PauseMenu::StepDisplayValue: sideways -1 on a row whose
// value is 0 makes it 1, +1 on a 1 makes it 0, and the labels follow;
// answers 1 then, 0 for anything else.
PPC_FUNC_IMPL(__imp__sub_8220CDA0) {
    Open(ctx, base);
    ctx.r31 = Settings(ctx, base);
    ctx.r30 = List(ctx, base);
    ctx.r29 = PPC_LOAD_U32(U32(ctx.r30) + menu_framework::list::kSideStep);   // lwz r29,28(r30)
    ListCall(ctx, base, fn::kStepDisplayValue, 0, fn::kGetSelection);
    const uint32_t row = U32(ctx.r3);
    const uint32_t v = Value(ctx, base, row);
    uint32_t next = v;
    if (S32(ctx.r29) == -1 && v == 0) next = 1;
    if (S32(ctx.r29) == 1 && v == 1) next = 0;
    if (next == v) {
        ctx.r3 = 0;                                                           // li r3,0
    } else {
        PPC_STORE_U32(U32(ctx.r31) + ValueWord(row), next);                   // stw r11,word(r31)
        CallAt(ctx, base, fn::kStepDisplayValue, 1, fn::kShowDisplayChoices);
        ctx.r3 = 1;                                                           // li r3,1
    }
    Close(ctx, base);
}

// sub_8220DB98 PauseMenu::DisplayScreen: screen 1, once a tick; answers 8
// on a tick it stored the switches into the save, else 0.
PPC_FUNC_IMPL(__imp__sub_8220DB98) {
    Open(ctx, base);
    ListCall(ctx, base, fn::kDisplayScreen, 0, fn::kListUpdate);              // bl MenuList::Update
    ctx.r30 = List(ctx, base);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r30) + menu_framework::list::kRowStep);    // lwz r11,24(r30)
    if (U32(ctx.r11) != 0) {                                                  // cmpwi cr6,r11,0; beq cr6
        SwitchScreen(ctx, base, fn::kDisplayScreen, 1, ix::kDisplay, ix::kDisplayMove, ix::kNone);
        Sound(ctx, base, fn::kDisplayScreen, 2, sd::kMove);
        ctx.r3 = 0;
        Close(ctx, base);
        return;
    }
    CallAt(ctx, base, fn::kDisplayScreen, 3, fn::kStepDisplayValue);         // bl PauseMenu::StepDisplayValue
    if (U32(ctx.r3) == 1) {                                                   // cmpwi cr6,r3,1; bne cr6
        SwitchScreen(ctx, base, fn::kDisplayScreen, 4, ix::kDisplay, ix::kDisplayChoice, ix::kNone);
        CallAt(ctx, base, fn::kDisplayScreen, 5, fn::kStoreEditedDisplay);   // bl PauseMenu::StoreEditedDisplay
        Sound(ctx, base, fn::kDisplayScreen, 6, sd::kMove);
        ctx.r3 = dp::kChanged;                                                // li r3,8
        Close(ctx, base);
        return;
    }
    ctx.r31 = Settings(ctx, base);
    if (Fired(ctx, base, 7, fn::kFirstFired)) {
        Sound(ctx, base, fn::kDisplayScreen, 8, sd::kSelect);
        ListCall(ctx, base, fn::kDisplayScreen, 9, fn::kGetSelection);
        ctx.r31 = Settings(ctx, base);
        ctx.r11 = PPC_LOAD_U32(U32(ctx.r31) + ps::kChoice);                   // lwz r11,144(r31)
        if (U32(ctx.r3) == dp::kChoiceRow && U32(ctx.r11) == dp::kAccept) {
            CopySwitches(ctx, base, st::kEdited + st::kSwitches, st::kSwitches);
            Leave(ctx, base, 10);
        } else if (U32(ctx.r3) == dp::kChoiceRow) {  // defaults
            CopySwitches(ctx, base, st::kDefaults + st::kSwitches, st::kEdited + st::kSwitches);
            CallAt(ctx, base, fn::kDisplayScreen, 13, fn::kShowDisplayChoices);
            CallAt(ctx, base, fn::kDisplayScreen, 14, fn::kStoreEditedDisplay);
            ctx.r3 = dp::kChanged;                                            // li r3,8
        } else {
            ctx.r4 = dp::kChoiceRow;                                          // li r4,4
            ListCall(ctx, base, fn::kDisplayScreen, 15, fn::kSetSelection);  // bl MenuList::SetSelection
            ctx.r31 = Settings(ctx, base);
            ctx.r11 = dp::kAccept;                                            // li r11,1
            PPC_STORE_U32(U32(ctx.r31) + ps::kChoice, U32(ctx.r11));          // stw r11,144(r31)
            SwitchScreen(ctx, base, fn::kDisplayScreen, 16, ix::kDisplay, ix::kDisplayMove, ix::kNone);
            ctx.r3 = 0;                                                       // li r3,0
        }
        Close(ctx, base);
        return;
    }
    if (Fired(ctx, base, 17, fn::kSecondFired)) {
        Sound(ctx, base, fn::kDisplayScreen, 18, sd::kBack);
        ctx.r31 = Settings(ctx, base);
        CopySwitches(ctx, base, st::kSwitches, st::kEdited + st::kSwitches);
        Leave(ctx, base, 19);
        Close(ctx, base);
        return;
    }
    ctx.r3 = 0;                                                               // li r3,0
    Close(ctx, base);
}
