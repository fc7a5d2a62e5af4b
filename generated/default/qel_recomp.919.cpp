// Translated functions: the cockpit panel's binding. Once the panel's pool-A
// object is ready, PoolB3::Bind stores the object's six sub-records, gives
// each the body's +4048 word and a skeleton hook, learns the car's kind
// (the needle curve table and the digit entry word), links every set to the
// parameter block and binds the parts to their sub-records, then the dials'
// scene entries and curves. The parameter setters copy the car model's
// 120-byte block into the record and the object, and UpdateParams refreshes
// the anchor record, the hooks and the dial entries from it.
//
// A panel whose claim found no pool-A object (+36 = 0) is absent: Bind
// answers 1 without binding and the setters copy into the record only.
//
// Return addresses the title's layout does not fix are chosen inside each
// function, increasing with the call's place in it (records/cockpit_panel.h).
#include <cstdint>

#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_float_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/cockpit_panel.h"
#include "records/race_scene.h"
#include "title_word_loads.h"

namespace cp = cockpit_panel;
namespace blk = cockpit_panel_block;
namespace set = cockpit_panel_set;
namespace nd = cockpit_needle_set;
namespace dl = cockpit_dial_set;
namespace obj = cockpit_panel_object;
namespace mdl = cockpit_panel_model;
namespace bo = cockpit_panel_body_object;
namespace sc = cockpit_panel_scene;
namespace prm = cockpit_panel_params;
namespace k = cockpit_panel_k;
namespace sites = cockpit_panel_bind_sites;

using namespace ppc_ops;
using title_word_loads::LoadK;
using title_word_loads::LoadWord;

namespace {

uint32_t Low32(uint64_t reg) { return static_cast<uint32_t>(reg); }

// r3 := the body's pool-A object: lwz r11,24(r31); lwz r3,24(r11).
void LoadBodyObject(PPCContext& ctx, uint8_t* base, uint64_t record, uint64_t& into) {
    ctx.r11 = PPC_LOAD_U32(Low32(record) + cp::kOwner);                    // lwz r11,24(r31)
    into = PPC_LOAD_U32(Low32(Low32(ctx.r11) + cp::kOwner));               // lwz rN,24(r11)
}

// Parts [first, first + count) of the set at r31 bound to the sub-record in
// r30 with `binder`, one call site for the loop.
void BindParts(PPCContext& ctx, uint8_t* base, uint32_t first, uint32_t count, PPCFunc* binder, uint32_t site) {
    ctx.r29 = Low32(Low32(ctx.r31) + set::Part(first));  // addi r29,r31,16+240first
    for (uint32_t i = 0; i < count; ++i) {               // li r28,count; mtctr-style loop
        ctx.r3 = Low32(ctx.r29);                         // mr r3,r29
        ctx.r4 = Low32(ctx.r30);                         // mr r4,r30
        Call(ctx, base, binder, site);                   // ModelPart::BindToNode(WithMatrix)
        ctx.r29 = Low32(Low32(ctx.r29) + set::kPart);    // addi r29,r29,240
    }
}

// The set binders' shared body: r3 the set, r4 the sub-record; the first
// `with_matrix` parts by their second name with the node matrix, the rest
// by name.
constexpr uint32_t kBindFrame = 128;
constexpr unsigned kBindSaved = 3;
void BindSet(PPCContext& ctx, uint8_t* base, uint32_t parts, uint32_t with_matrix, const sites::SetBind& at) {
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    BindParts(ctx, base, 0, with_matrix, &sub_820D02D0, at.with_matrix);
    BindParts(ctx, base, with_matrix, parts - with_matrix, &sub_820CEB30, at.by_name);
}

// The two copies of the parameters (r30) that both setters make: into the
// record (r31) +40, then into the pool-A object's +28; false without the
// object.
bool CopyParams(PPCContext& ctx, uint8_t* base, uint32_t record_site, uint32_t object_site) {
    ctx.r3 = Low32(ctx.r31) + cp::kParams;                // addi r3,r31,40
    ctx.r4 = Low32(ctx.r30);                              // mr r4,r30
    ctx.r5 = prm::kSize;                                  // li r5,120
    Call(ctx, base, &sub_825A7410, record_site);          // memcpy
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cp::kObject);  // lwz r11,36(r31)
    // qel-fix: without its pool-A object the panel keeps the parameters in
    // the record only; the title would copy them to guest 28.
    if (Low32(ctx.r11) == 0) return false;
    ctx.r3 = Low32(Low32(ctx.r11) + obj::kParams);        // addi r3,r11,28
    ctx.r4 = Low32(ctx.r30);                              // mr r4,r30
    ctx.r5 = prm::kSize;                                  // li r5,120
    Call(ctx, base, &sub_825A7410, object_site);          // memcpy
    return true;
}

}  // namespace

// sub_820E3040 PoolB3::SetNeedleKind(r3 needle set, r4 kind): the kind, its
// curve table, and the digit entry word for the kinds that show digits.
PPC_FUNC_IMPL(__imp__sub_820E3040) {
    guest_frames::Open(ctx, base, 112, 2);
    ctx.r31 = Low32(ctx.r3);                                         // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                                         // mr r30,r4
    PPC_STORE_U32(Low32(ctx.r31) + nd::kKind, Low32(ctx.r30));       // stw r30,4(r31)
    ctx.r3 = Low32(ctx.r30);                                         // mr r3,r30
    Call(ctx, base, &sub_820D3728, sites::kSetNeedleKind.curve_table);  // ModelDraw::Table48
    PPC_STORE_U32(Low32(ctx.r31) + nd::kCurveTable, Low32(ctx.r3));  // stw r3,2896(r31)
    ctx.r3 = Low32(ctx.r30);                                         // mr r3,r30
    Call(ctx, base, &sub_820D3638, sites::kSetNeedleKind.is_end_char);  // ModelDraw::IsEndChar
    if (Low32(ctx.r3) != 0) {                                        // cmpwi r3,0; beq
        ctx.r11 = LoadWord(ctx, base, k::kSceneGlobal);              // lis r11; lwz r11,0x2E44(r11)
        ctx.r11 = Low32(Low32(ctx.r11) + sc::kDigitEntryEnd);        // addi r11,r11,1132
        PPC_STORE_U32(Low32(ctx.r31) + nd::kDigitEntry, Low32(ctx.r11));  // stw r11,8(r31)
    } else {
        ctx.r3 = Low32(ctx.r30);                                     // mr r3,r30
        Call(ctx, base, &sub_820D3600, sites::kSetNeedleKind.is_special_code);  // ModelDraw::IsSpecialCode
        if (Low32(ctx.r3) != 0) {                                    // cmpwi r3,0; beq
            ctx.r11 = LoadWord(ctx, base, k::kSceneGlobal);          // lis r11; lwz r11,0x2E44(r11)
            ctx.r11 = Low32(Low32(ctx.r11) + sc::kDigitEntrySpecial);  // addi r11,r11,1064
            PPC_STORE_U32(Low32(ctx.r31) + nd::kDigitEntry, Low32(ctx.r11));  // stw r11,8(r31)
        }
    }
    guest_frames::Close(ctx, base, 112, 2);
}

// sub_820E30C0 PoolB3::BindNeedleSet(r3 needle set, r4 sub-record): the
// twelve parts, then for a kind that shows digits the entry value of the
// three digit parts.
PPC_FUNC_IMPL(__imp__sub_820E30C0) {
    guest_frames::Open(ctx, base, kBindFrame, kBindSaved);
    BindSet(ctx, base, nd::kPartCount, nd::kNamedWithMatrix, sites::kBindNeedleSet);
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + nd::kKind);                        // lwz r3,4(r31)
    Call(ctx, base, &sub_820D3638, sites::kBindNeedleDigits.is_end_char);     // ModelDraw::IsEndChar
    bool digits = Low32(ctx.r3) != 0;                                         // cmpwi r3,0; bne
    if (!digits) {
        ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + nd::kKind);                    // lwz r3,4(r31)
        Call(ctx, base, &sub_820D3600, sites::kBindNeedleDigits.is_special_code);  // ModelDraw::IsSpecialCode
        digits = Low32(ctx.r3) != 0;                                          // cmpwi r3,0; beq
    }
    if (digits) {
        for (uint32_t d = 0; d < nd::kDigitCount; ++d) {
            ctx.f1 = LoadK(ctx, base, k::kOne);                               // lis r11; lfs f1,0xA30(r11)
            ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + nd::DigitModel(d));        // lwz r3,2180+240d(r31)
            ctx.r4 = PPC_LOAD_U32(Low32(ctx.r31) + nd::DigitNode(d));         // lwz r4,2404+240d(r31)
            Call(ctx, base, &sub_820D1A68, sites::kBindNeedleDigits.value[d]);  // ModelDraw::SetEntryValueAndWord
        }
    }
    guest_frames::Close(ctx, base, kBindFrame, kBindSaved);
}

// sub_820E3298 PoolB3::BindDialSet(r3 dial set, r4 sub-record): the seven
// pivots with their matrix, the other fifteen parts by name.
PPC_FUNC_IMPL(__imp__sub_820E3298) {
    guest_frames::Open(ctx, base, kBindFrame, kBindSaved);
    BindSet(ctx, base, dl::kPartCount, dl::kNamedWithMatrix, sites::kBindDialSet);
    guest_frames::Close(ctx, base, kBindFrame, kBindSaved);
}

// sub_820E34A8 PoolB3::BindAnchorSet(r3 anchor set, r4 sub-record).
PPC_FUNC_IMPL(__imp__sub_820E34A8) {
    guest_frames::Open(ctx, base, kBindFrame, kBindSaved);
    BindSet(ctx, base, cockpit_anchor_set::kPartCount, cockpit_anchor_set::kNamedWithMatrix, sites::kBindAnchorSet);
    guest_frames::Close(ctx, base, kBindFrame, kBindSaved);
}

// sub_820E32E8 PoolB3::BindDialEntry(r3 dial set, r4 k, r5 the dial's scene
// entry): the entry word, the style into the indicator model's entries
// (clamped to 3 outside the front end), and the curve of the unclamped style.
PPC_FUNC_IMPL(__imp__sub_820E32E8) {
    guest_frames::Open(ctx, base, 112, 3);
    ctx.r31 = Low32(ctx.r3);                                              // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                                              // mr r30,r4
    ctx.r11 = Low32(Low32(ctx.r30) << 2);                                 // rlwinm r11,r30,2,0,29
    ctx.r10 = Low32(Low32(ctx.r31) + Low32(ctx.r11));                     // add r10,r31,r11
    PPC_STORE_U32(Low32(ctx.r10) + dl::kEntries, Low32(ctx.r5));          // stw r5,5296(r10)
    // The indicator part of dial k (a jump over k, unsigned; past 6 none).
    ctx.r3 = 0;                                                           // li r3,0
    ctx.r5 = 0;                                                           // li r5,0
    if (Low32(ctx.r30) < dl::kDialCount) {                                // cmplwi r30,6; bgt
        const uint32_t part = dl::kIndicatorParts[Low32(ctx.r30)];
        ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + set::Part(part) + set::kPartModel);  // lwz r3,part+4(r31)
        ctx.r5 = PPC_LOAD_U32(Low32(ctx.r31) + set::Part(part) + set::kPartNode);   // lwz r5,part+228(r31)
    }
    ctx.r29 = PPC_LOAD_U32(Low32(ctx.r31) + set::kParams);                // lwz r29,0(r31)
    ctx.r11 = Low32(Low32(ctx.r30) * prm::kDialRow);                      // mulli r11,r30,12
    ctx.r29 = Low32(Low32(ctx.r29) + Low32(ctx.r11));                     // add r29,r29,r11
    ctx.r4 = PPC_LOAD_U32(Low32(ctx.r29) + prm::DialStyle(0));            // lwz r4,16(r29)
    ctx.r11 = LoadWord(ctx, base, k::kSceneGlobal);                       // lis r11; lwz r11,0x2E44(r11)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + scene_record::kMode);         // lwz r11,4(r11)
    if (Low32(ctx.r11) != 0                                               // cmpwi r11,0; beq
        && S32(ctx.r4) >= static_cast<int32_t>(prm::kStyleClamp))         // cmpwi r4,3; blt
        ctx.r4 = prm::kStyleClamp;                                        // li r4,3
    Call(ctx, base, &sub_820D17D8, sites::kBindDialEntry.style);          // ModelDraw::SetEntryWords144
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r29) + prm::DialKind(0));             // lwz r3,12(r29)
    ctx.r4 = PPC_LOAD_U32(Low32(ctx.r29) + prm::DialStyle(0));            // lwz r4,16(r29)
    Call(ctx, base, &sub_820D3658, sites::kBindDialEntry.curve);          // ModelDraw::TableHalf32
    ctx.r11 = Low32(Low32(ctx.r30) << 2);                                 // rlwinm r11,r30,2,0,29
    ctx.r10 = Low32(Low32(ctx.r31) + Low32(ctx.r11));                     // add r10,r31,r11
    PPC_STORE_U32(Low32(ctx.r10) + dl::kCurves, Low32(ctx.r3));           // stw r3,5328(r10)
    guest_frames::Close(ctx, base, 112, 3);
}

// sub_820E3660 PoolB3::LinkSets(r3 block, r4 the six sub-record words): every
// set's parameter word, the anchor set's vectors and scene record, then the
// parts bound to their sub-records.
PPC_FUNC_IMPL(__imp__sub_820E3660) {
    guest_frames::Open(ctx, base, 128, 4);
    ctx.r31 = Low32(ctx.r3);                                                      // mr r31,r3
    ctx.r30 = Low32(ctx.r4);                                                      // mr r30,r4
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + blk::kParams);                        // lwz r11,11444(r31)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + blk::kBodyVectors);                   // lwz r10,11440(r31)
    PPC_STORE_U32(Low32(ctx.r31) + blk::kNeedleSet + set::kParams, Low32(ctx.r11));   // stw r11,240(r31)
    PPC_STORE_U32(Low32(ctx.r31) + blk::kAnchorSet + cockpit_anchor_set::kVectors, Low32(ctx.r10));  // stw r10,9492(r31)
    PPC_STORE_U32(Low32(ctx.r31) + blk::kDialSet + set::kParams, Low32(ctx.r11));     // stw r11,3152(r31)
    PPC_STORE_U32(Low32(ctx.r31) + blk::kChoiceSet + set::kParams, Low32(ctx.r11));   // stw r11,8512(r31)
    PPC_STORE_U32(Low32(ctx.r31) + blk::kAnchorSet + set::kParams, Low32(ctx.r11));   // stw r11,9488(r31)
    ctx.r10 = PPC_LOAD_U32(Low32(ctx.r11) + prm::kAnchorRecord);                  // lwz r10,100(r11)
    if (Low32(ctx.r10) != 0) {                                                    // cmpwi r10,0; beq
        ctx.r9 = Lis(k::kSceneGlobal);                                            // lis r9,-32148
        ctx.r9 = PPC_LOAD_U32(Join(ctx.r9, Low(k::kSceneGlobal)));               // lwz r9,11844(r9)
        ctx.r10 = Low32(Low32(ctx.r10) * sc::kSubRecordStride);                   // mulli r10,r10,464
        ctx.r10 = Low32(Low32(ctx.r10) + Low32(ctx.r9));                          // add r10,r10,r9
        ctx.r10 = Low32(Low32(ctx.r10) + sc::kSubRecords);                        // addi r10,r10,784
        PPC_STORE_U32(Low32(ctx.r31) + blk::kAnchorSet + cockpit_anchor_set::kSceneRecord, Low32(ctx.r10));  // stw r10,9496(r31)
    }
    PPC_STORE_U32(Low32(ctx.r31) + blk::kSwitchSet + set::kParams, Low32(ctx.r11));   // stw r11,10464(r31)

    const auto sub = [&](uint32_t n) { return PPC_LOAD_U32(Low32(ctx.r30) + 4 * n); };  // lwz r4,4n(r30)
    ctx.r3 = Low32(ctx.r31);                                                      // mr r3,r31
    ctx.r4 = sub(obj::kOwnPartSub);                                               // lwz r4,8(r30)
    Call(ctx, base, &sub_820CEB30, sites::kLinkSets.own_part);                    // ModelPart::BindToNode
    ctx.r3 = Low32(ctx.r31) + blk::kNeedleSet;                                    // addi r3,r31,240
    ctx.r4 = sub(obj::kNeedleSub);                                                // lwz r4,12(r30)
    Call(ctx, base, &sub_820E30C0, sites::kLinkSets.needle_set);                  // PoolB3::BindNeedleSet
    ctx.r3 = Low32(ctx.r31) + blk::kDialSet;                                      // addi r3,r31,3152
    ctx.r4 = sub(obj::kDialSub);                                                  // lwz r4,0(r30)
    Call(ctx, base, &sub_820E3298, sites::kLinkSets.dial_set);                    // PoolB3::BindDialSet
    ctx.r29 = Low32(Low32(ctx.r31) + blk::kChoiceSet + set::Part(0));             // addi r29,r31,8528
    for (uint32_t i = 0; i < cockpit_choice_set::kPartCount; ++i) {
        ctx.r3 = Low32(ctx.r29);                                                  // mr r3,r29
        ctx.r4 = sub(obj::kChoiceSub);                                            // lwz r4,20(r30)
        Call(ctx, base, &sub_820CEB30, sites::kLinkSets.choice_part);             // ModelPart::BindToNode
        ctx.r29 = Low32(Low32(ctx.r29) + set::kPart);                             // addi r29,r29,240
    }
    ctx.r3 = Low32(ctx.r31) + blk::kAnchorSet;                                    // addi r3,r31,9488
    ctx.r4 = sub(obj::kAnchorSub);                                                // lwz r4,16(r30)
    Call(ctx, base, &sub_820E34A8, sites::kLinkSets.anchor_set);                  // PoolB3::BindAnchorSet
    ctx.r29 = Low32(Low32(ctx.r31) + blk::kSwitchSet + set::Part(0));             // addi r29,r31,10480
    for (uint32_t i = 0; i < cockpit_switch_set::kPartCount; ++i) {
        ctx.r3 = Low32(ctx.r29);                                                  // mr r3,r29
        ctx.r4 = sub(obj::kSwitchSub);                                            // lwz r4,4(r30)
        Call(ctx, base, &sub_820CEB30, sites::kLinkSets.switch_part);             // ModelPart::BindToNode
        ctx.r29 = Low32(Low32(ctx.r29) + set::kPart);                             // addi r29,r29,240
    }
    guest_frames::Close(ctx, base, 128, 4);
}

// sub_820E3938 PoolB3::BindDialEntries(r3 record): each present dial's scene
// entry and curve; dial 1 of a kind-5 car has none (the kind re-read for
// every dial).
PPC_FUNC_IMPL(__imp__sub_820E3938) {
    guest_frames::Open(ctx, base, 112, 3);
    ctx.r31 = Low32(ctx.r3);                                                   // mr r31,r3
    ctx.r30 = 0;                                                               // li r30,0
    ctx.r29 = Low32(ctx.r31) + cp::kParams;                                    // addi r29,r31,40
    for (; Low32(ctx.r30) < dl::kDialCount; ctx.r30 = Low32(ctx.r30) + 1) {    // addi r30,r30,1; cmpwi r30,7; blt
        LoadBodyObject(ctx, base, ctx.r31, ctx.r11);                           // lwz r11,24(r31); lwz r11,24(r11)
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r11) + bo::kKind);                    // lwz r11,32(r11)
        if (Low32(ctx.r30) == dl::kSignedDial && S32(ctx.r11) == dl::kSignedKind)  // cmpwi r30,1; cmpwi r11,5; beq
            continue;
        ctx.r11 = Low32(Low32(ctx.r30) * prm::kDialRow);                       // mulli r11,r30,12
        ctx.r10 = Low32(Low32(ctx.r29) + Low32(ctx.r11));                      // add r10,r29,r11
        ctx.r9 = PPC_LOAD_U32(Low32(ctx.r10) + prm::DialPresent(0));           // lwz r9,8(r10)
        if (Low32(ctx.r9) == 0) continue;                                      // cmpwi r9,0; beq
        ctx.r9 = PPC_LOAD_U32(Low32(ctx.r10) + prm::DialKind(0));              // lwz r9,12(r10)
        ctx.r8 = PPC_LOAD_U32(Low32(ctx.r31) + cp::kScene);                    // lwz r8,11668(r31)
        ctx.r9 = Low32(Low32(ctx.r9) * sc::kDialEntrySize);                    // mulli r9,r9,20
        ctx.r9 = Low32(Low32(ctx.r9) + Low32(ctx.r8));                         // add r9,r9,r8
        ctx.r5 = Low32(Low32(ctx.r9) + sc::kDialEntries);                      // addi r5,r9,4864
        ctx.r4 = Low32(ctx.r30);                                               // mr r4,r30
        ctx.r3 = Low32(ctx.r31) + cp::kDialSet;                                // addi r3,r31,3312
        Call(ctx, base, &sub_820E32E8, sites::kBindDialEntries);               // PoolB3::BindDialEntry
    }
    guest_frames::Close(ctx, base, 112, 3);
}

// sub_820E4140 PoolB3::Bind(r3 record) -> 1 when bound before, else the
// object's readiness (0: nothing done).
PPC_FUNC_IMPL(__imp__sub_820E4140) {
    guest_frames::Open(ctx, base, 128, 5);
    ctx.r31 = Low32(ctx.r3);                                                   // mr r31,r3
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cp::kBound);                       // lwz r11,11660(r31)
    if (Low32(ctx.r11) != 0) {                                                 // cmpwi r11,0; beq
        ctx.r3 = 1;                                                            // li r3,1
        guest_frames::Close(ctx, base, 128, 5);
        return;
    }
    ctx.r3 = PPC_LOAD_U32(Low32(ctx.r31) + cp::kObject);                       // lwz r3,36(r31)
    // qel-fix: a panel whose claim found no pool-A object has none to wait
    // for or bind to; the title would ask the readiness of object 0 and bind
    // the sub-records at guest 304 on. It answers 1, bound to nothing.
    if (Low32(ctx.r3) == 0) {
        ctx.r3 = 1;
        guest_frames::Close(ctx, base, 128, 5);
        return;
    }
    ctx.r28 = Low32(ctx.r3);                                                   // mr r28,r3
    Call(ctx, base, &sub_820D7790, sites::kBind.ready);                        // the object's readiness
    ctx.r30 = Low32(ctx.r3);                                                   // mr r30,r3
    if (Low32(ctx.r30) == 0) {                                                 // cmpwi r30,0; beq
        guest_frames::Close(ctx, base, 128, 5);
        return;
    }
    ctx.r29 = 0;                                                               // li r29,0
    for (; Low32(ctx.r29) < cp::kSubRecordCount; ctx.r29 = Low32(ctx.r29) + 1) {  // addi r29,r29,1; cmpwi r29,6
        ctx.r11 = Low32(Low32(ctx.r29) * obj::kSubRecordStride);               // mulli r11,r29,464
        ctx.r11 = Low32(Low32(ctx.r11) + Low32(ctx.r28));                      // add r11,r11,r28
        ctx.r27 = Low32(Low32(ctx.r11) + obj::kSubRecords);                    // addi r27,r11,304
        ctx.r10 = Low32(Low32(ctx.r29) << 2);                                  // rlwinm r10,r29,2,0,29
        ctx.r10 = Low32(Low32(ctx.r10) + Low32(ctx.r31));                      // add r10,r10,r31
        PPC_STORE_U32(Low32(ctx.r10) + cp::kSubRecords, Low32(ctx.r27));       // stw r27,11632(r10)
        if (Low32(ctx.r27) == 0) continue;                                     // cmplwi r27,0; beq
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cp::kBody4048);                // lwz r11,32(r31)
        PPC_STORE_U32(Low32(ctx.r27) + mdl::kEntryWord, Low32(ctx.r11));       // stw r11,48(r27)
        ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cp::kTakenByKind2);            // lwz r11,11656(r31)
        if (Low32(ctx.r11) != 0) {                                             // cmpwi r11,0; beq
            ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cp::kKind2Skeleton);       // lwz r11,11664(r31)
            PPC_STORE_U32(Low32(ctx.r27) + mdl::kSkeletonHook, Low32(ctx.r11));  // stw r11,452(r27)
        } else {
            LoadBodyObject(ctx, base, ctx.r31, ctx.r3);                        // lwz r11,24(r31); lwz r3,24(r11)
            Call(ctx, base, &sub_820D4588, sites::kBind.skeleton_hook);        // ModelDraw::SkeletonHookIfSet
            PPC_STORE_U32(Low32(ctx.r27) + mdl::kSkeletonHook, Low32(ctx.r3));  // stw r3,452(r27)
        }
    }
    LoadBodyObject(ctx, base, ctx.r31, ctx.r29);                               // lwz r11,24(r31); lwz r29,24(r11)
    ctx.r4 = PPC_LOAD_U32(Low32(ctx.r29) + bo::kKind);                         // lwz r4,32(r29)
    ctx.r3 = Low32(ctx.r31) + cp::kNeedleSet;                                  // addi r3,r31,400
    Call(ctx, base, &sub_820E3040, sites::kBind.needle_kind);                  // PoolB3::SetNeedleKind
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r29) + bo::kKind);                        // lwz r11,32(r29)
    PPC_STORE_U32(Low32(ctx.r31) + cp::kDialSet + dl::kKind, Low32(ctx.r11));  // stw r11,3316(r31)
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cp::kBody4048);                    // lwz r11,32(r31)
    PPC_STORE_U32(Low32(ctx.r31) + cp::kDialSet + dl::kSpecialEntry, Low32(ctx.r11));  // stw r11,8636(r31)
    ctx.r11 = Low32(ctx.r31) + cp::kParams;                                    // addi r11,r31,40
    PPC_STORE_U32(Low32(ctx.r31) + cp::kBlock + blk::kParams, Low32(ctx.r11));  // stw r11,11604(r31)
    ctx.r11 = Low32(Low32(ctx.r29) + bo::kVectors);                            // addi r11,r29,7168
    PPC_STORE_U32(Low32(ctx.r31) + cp::kBlock + blk::kBodyVectors, Low32(ctx.r11));  // stw r11,11600(r31)
    ctx.r11 = Low32(Low32(ctx.r29) + bo::kOffset3760);                         // addi r11,r29,3760
    PPC_STORE_U32(Low32(ctx.r31) + cp::kBlock + blk::kBody3760, Low32(ctx.r11));  // stw r11,11608(r31)
    ctx.r3 = Low32(ctx.r31) + cp::kBlock;                                      // addi r3,r31,160
    ctx.r4 = Low32(ctx.r31) + cp::kSubRecords;                                 // addi r4,r31,11632
    Call(ctx, base, &sub_820E3660, sites::kBind.link_sets);                    // PoolB3::LinkSets
    ctx.r3 = Low32(ctx.r31);                                                   // mr r3,r31
    Call(ctx, base, &sub_820E3938, sites::kBind.dial_entries);                 // PoolB3::BindDialEntries
    ctx.r11 = 1;                                                               // li r11,1
    PPC_STORE_U32(Low32(ctx.r31) + cp::kBound, Low32(ctx.r11));                // stw r11,11660(r31)
    ctx.r3 = Low32(ctx.r30);                                                   // mr r3,r30
    guest_frames::Close(ctx, base, 128, 5);
}

// sub_820E38E0 PoolB3::SetParams(r3 record, r4 the 120-byte parameters):
// into the record, then into the pool-A object.
PPC_FUNC_IMPL(__imp__sub_820E38E0) {
    guest_frames::Open(ctx, base, 112, 2);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    CopyParams(ctx, base, sites::kSetParams.record, sites::kSetParams.object);
    guest_frames::Close(ctx, base, 112, 2);
}

// sub_820E4258 PoolB3::UpdateParams(r3 record, r4 the 120-byte parameters):
// the copies, the anchor set's scene record, the sub-records' skeleton
// hooks and the dial entries.
PPC_FUNC_IMPL(__imp__sub_820E4258) {
    guest_frames::Open(ctx, base, 112, 3);
    ctx.r31 = Low32(ctx.r3);  // mr r31,r3
    ctx.r30 = Low32(ctx.r4);  // mr r30,r4
    // qel-fix: an absent panel (no pool-A object) was never bound: the
    // parameters stay in the record and nothing else is refreshed.
    if (!CopyParams(ctx, base, sites::kUpdateParams.record, sites::kUpdateParams.object)) {
        guest_frames::Close(ctx, base, 112, 3);
        return;
    }
    ctx.r11 = PPC_LOAD_U32(Low32(ctx.r31) + cp::kParams + prm::kAnchorRecord);  // lwz r11,140(r31)
    if (Low32(ctx.r11) != 0) {                                       // cmpwi r11,0; beq
        ctx.r10 = PPC_LOAD_U32(Low32(ctx.r31) + cp::kScene);         // lwz r10,11668(r31)
        ctx.r11 = Low32(Low32(ctx.r11) * sc::kSubRecordStride);      // mulli r11,r11,464
        ctx.r11 = Low32(Low32(ctx.r11) + Low32(ctx.r10));            // add r11,r11,r10
        ctx.r11 = Low32(Low32(ctx.r11) + sc::kSubRecords);           // addi r11,r11,784
        PPC_STORE_U32(Low32(ctx.r31) + cp::kAnchorSet + cockpit_anchor_set::kSceneRecord, Low32(ctx.r11));  // stw r11,9656(r31)
    }
    ctx.r30 = 0;                                                     // li r30,0
    for (; Low32(ctx.r30) < cp::kSubRecordCount; ctx.r30 = Low32(ctx.r30) + 1) {  // addi r30,r30,1; cmpwi r30,6
        ctx.r11 = Low32(Low32(ctx.r30) << 2);                        // rlwinm r11,r30,2,0,29
        ctx.r11 = Low32(Low32(ctx.r11) + Low32(ctx.r31));            // add r11,r11,r31
        ctx.r29 = PPC_LOAD_U32(Low32(ctx.r11) + cp::kSubRecords);    // lwz r29,11632(r11)
        // qel-fix: a sub-record word Bind has not stored yet (0) is skipped;
        // the title would store the hook at guest 452.
        if (Low32(ctx.r29) == 0) continue;
        LoadBodyObject(ctx, base, ctx.r31, ctx.r3);                  // lwz r11,24(r31); lwz r3,24(r11)
        Call(ctx, base, &sub_820D4588, sites::kUpdateParams.skeleton_hook);  // ModelDraw::SkeletonHookIfSet
        PPC_STORE_U32(Low32(ctx.r29) + mdl::kSkeletonHook, Low32(ctx.r3));  // stw r3,452(r29)
    }
    ctx.r3 = Low32(ctx.r31);                                         // mr r3,r31
    Call(ctx, base, &sub_820E3938, sites::kUpdateParams.dial_entries);  // PoolB3::BindDialEntries
    guest_frames::Close(ctx, base, 112, 3);
}
