// Translated functions: the guest ABI's register save and restore routines,
// and the service-trap routine.
#include "qel_pch.h"

namespace {

// __savegprlr_N: rN to r31 as 64-bit words below r1 (r31 at r1 - 16, each
// lower register 8 bytes further down), then r12 (the caller's saved link
// register) as a 32-bit word at r1 - 8.
template <unsigned N>
inline void SaveGprLr(PPCContext& ctx, uint8_t* base) {
    // The address is cut to its low 32 bits before the subtraction, so the offsets below wrap
    // inside the guest's 32-bit space and nothing in the upper half of the 64-bit register reaches
    // an address. r1 itself is not moved: the caller saves first and lowers r1 afterwards, as
    // xstart does with its 496-byte frame, so the words end up at the top of the new frame.
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    // The slot depends on the register alone and not on N: r31 is always 16 bytes down (8 x 2),
    // r28 is 40 down (8 x 5) and r14 is 152 down (8 x 19). A larger N only shortens the block at
    // its low end. The full 64 bits are stored, so the upper halves survive the call too.
    for (unsigned i = N; i < 32; ++i) PPC_STORE_U64(r1 - 8 * (33 - i), ctx.gpr(i));
    // The caller has to copy lr to r12 before it calls, because the call itself puts a new return
    // address in lr; xstart does this with its first statement. Only the four bytes from r1 - 8 to
    // r1 - 5 are written, and the four above them keep what they held.
    PPC_STORE_U32(r1 - 8, ctx.r12);
}

// __restgprlr_N: the same words back, and the link register from r12.
template <unsigned N>
inline void RestGprLr(PPCContext& ctx, uint8_t* base) {
    // r1 must again be the value it had at the save, so the caller takes down its frame first.
    // With the 496 bytes of xstart's frame still in place, for example, every load would come from
    // 496 bytes too low.
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    // N has to match the save. A larger N leaves the registers below it with the callee's values,
    // and a smaller one loads slots that the save did not write. The lowest N in use is 14, so the
    // loop cannot overwrite r1 or r12.
    for (unsigned i = N; i < 32; ++i) ctx.gpr(i) = PPC_LOAD_U64(r1 - 8 * (33 - i));
    // The 32-bit load is zero-extended, so the upper half of r12 is clear afterwards.
    ctx.r12 = PPC_LOAD_U32(r1 - 8);
    // This must follow the load of r12; taken earlier, lr would receive whatever r12 held on entry
    // and the return address would be lost. Setting lr moves no control here: the C++ function
    // still returns to the body that called it, and that body has to return by itself.
    ctx.lr = ctx.r12;
}

// __savefpr_N / __restfpr_N: fN to f31 as doubles below r1, f31 at r1 - 8.
template <unsigned N>
inline void SaveFpr(PPCContext& ctx, uint8_t* base) {
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    for (unsigned i = N; i < 32; ++i) PPC_STORE_F64(r1 - 8 * (32 - i), ctx.fpr(i));
}
// Each register has the slot SaveFpr gives it, whatever the N: f20, for example, has offset 8 x
// (32 - 20) = 96 in both loops. Registers below N are left alone, as are r12 and lr, which these
// two routines neither read nor write.
template <unsigned N>
inline void RestFpr(PPCContext& ctx, uint8_t* base) {
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    for (unsigned i = N; i < 32; ++i) ctx.fpr(i) = PPC_LOAD_F64(r1 - 8 * (32 - i));
}

// __savevmx_N / __restvmx_N: vN up to the group's last register (v31 or
// v127) as 16-byte images below the address in r12, the last at r12 - 16;
// r11 holds the last offset used, as the routines' own index register.
template <unsigned N, unsigned Last>
inline void SaveVmx(PPCContext& ctx, uint8_t* base) {
    // Here r12 is an address, while SaveGprLr takes the link register from it. A function that
    // uses both must store the link word first and load r12 with the vector area's address
    // afterwards, or the return address is gone. r12 is only read, so it still holds the address
    // on return.
    const uint32_t r12 = static_cast<uint32_t>(ctx.r12);
    // With Last = 127, v127 lies 16 bytes down and v64 lies 16 x 64 = 1024 down. The store macro
    // clears the low four address bits; as the offsets are multiples of 16, an unaligned r12
    // shifts every slot down by the same amount and no two images overlap. With r12 = 0x1008, the
    // last image goes to 0xFF0. The macro's own loop counter is i_, so the i in its register
    // argument still means this loop's i.
    for (unsigned i = N; i <= Last; ++i) PPC_STORE_V128(r12 - 16 * (Last + 1 - i), ctx.v[i]);
    // The value is widened as a signed number first, giving 0xFFFFFFFFFFFFFFF0 as a sign-extending
    // load of -16 would; starting from a 32-bit unsigned value would leave the upper half zero.
    // The caller's r11 is lost, so it must hold nothing that is needed after the call.
    ctx.r11 = static_cast<uint64_t>(int64_t{-16});
}
// Last must be the same as in the save, since it fixes which register sits at r12 - 16: v31 in one
// group, v127 in the other. A function that saves registers of both groups therefore needs a
// separate area, and its own r12, for each; with one address the second save would write over the
// first.
template <unsigned N, unsigned Last>
inline void RestVmx(PPCContext& ctx, uint8_t* base) {
    // r12 must be given the save's address again before this call, as nothing here derives it from
    // r1.
    const uint32_t r12 = static_cast<uint32_t>(ctx.r12);
    // The load macro takes the register first and the address second, the reverse of the store
    // macro. Both reverse the 16 bytes, so a save followed by a restore gives back the same
    // register value.
    for (unsigned i = N; i <= Last; ++i) PPC_LOAD_V128(ctx.v[i], r12 - 16 * (Last + 1 - i));
    ctx.r11 = static_cast<uint64_t>(int64_t{-16});
}

}  // namespace

// The templates above have internal linkage, so these extern "C" wrappers are what other
// translated files can call. The guest name already starts with two underscores, and the __imp__
// prefix brings it to four. This entry is the largest of its kind: 18 registers, reaching 152
// bytes below r1.
PPC_FUNC_IMPL(__imp____savegprlr_14) { SaveGprLr<14>(ctx, base); }
PPC_FUNC_IMPL(__imp____savegprlr_15) { SaveGprLr<15>(ctx, base); }
PPC_FUNC_IMPL(__imp____savegprlr_16) { SaveGprLr<16>(ctx, base); }
PPC_FUNC_IMPL(__imp____savegprlr_17) { SaveGprLr<17>(ctx, base); }
PPC_FUNC_IMPL(__imp____savegprlr_18) { SaveGprLr<18>(ctx, base); }
PPC_FUNC_IMPL(__imp____savegprlr_19) { SaveGprLr<19>(ctx, base); }
PPC_FUNC_IMPL(__imp____savegprlr_20) { SaveGprLr<20>(ctx, base); }
PPC_FUNC_IMPL(__imp____savegprlr_21) { SaveGprLr<21>(ctx, base); }
PPC_FUNC_IMPL(__imp____savegprlr_22) { SaveGprLr<22>(ctx, base); }
PPC_FUNC_IMPL(__imp____savegprlr_23) { SaveGprLr<23>(ctx, base); }
PPC_FUNC_IMPL(__imp____savegprlr_24) { SaveGprLr<24>(ctx, base); }
PPC_FUNC_IMPL(__imp____savegprlr_25) { SaveGprLr<25>(ctx, base); }
PPC_FUNC_IMPL(__imp____savegprlr_26) { SaveGprLr<26>(ctx, base); }
PPC_FUNC_IMPL(__imp____savegprlr_27) { SaveGprLr<27>(ctx, base); }
// xstart uses this entry. It fills the slots from r1 - 40 (r28) to r1 - 16 (r31) and the link word
// at r1 - 8, which is why xstart stops its argument text at caller_r1 - 40. A change to the layout
// has to be carried over there.
PPC_FUNC_IMPL(__imp____savegprlr_28) { SaveGprLr<28>(ctx, base); }
PPC_FUNC_IMPL(__imp____savegprlr_29) { SaveGprLr<29>(ctx, base); }
PPC_FUNC_IMPL(__imp____savegprlr_30) { SaveGprLr<30>(ctx, base); }
// The smallest save: r31 and the link word, in the top 16 bytes below r1.
PPC_FUNC_IMPL(__imp____savegprlr_31) { SaveGprLr<31>(ctx, base); }
// From here on the entries also write r12 and lr, so a caller must not expect its own lr to
// survive them.
PPC_FUNC_IMPL(__imp____restgprlr_14) { RestGprLr<14>(ctx, base); }
PPC_FUNC_IMPL(__imp____restgprlr_15) { RestGprLr<15>(ctx, base); }
PPC_FUNC_IMPL(__imp____restgprlr_16) { RestGprLr<16>(ctx, base); }
PPC_FUNC_IMPL(__imp____restgprlr_17) { RestGprLr<17>(ctx, base); }
PPC_FUNC_IMPL(__imp____restgprlr_18) { RestGprLr<18>(ctx, base); }
PPC_FUNC_IMPL(__imp____restgprlr_19) { RestGprLr<19>(ctx, base); }
PPC_FUNC_IMPL(__imp____restgprlr_20) { RestGprLr<20>(ctx, base); }
PPC_FUNC_IMPL(__imp____restgprlr_21) { RestGprLr<21>(ctx, base); }
PPC_FUNC_IMPL(__imp____restgprlr_22) { RestGprLr<22>(ctx, base); }
PPC_FUNC_IMPL(__imp____restgprlr_23) { RestGprLr<23>(ctx, base); }
PPC_FUNC_IMPL(__imp____restgprlr_24) { RestGprLr<24>(ctx, base); }
PPC_FUNC_IMPL(__imp____restgprlr_25) { RestGprLr<25>(ctx, base); }
PPC_FUNC_IMPL(__imp____restgprlr_26) { RestGprLr<26>(ctx, base); }
PPC_FUNC_IMPL(__imp____restgprlr_27) { RestGprLr<27>(ctx, base); }
PPC_FUNC_IMPL(__imp____restgprlr_28) { RestGprLr<28>(ctx, base); }
PPC_FUNC_IMPL(__imp____restgprlr_29) { RestGprLr<29>(ctx, base); }
PPC_FUNC_IMPL(__imp____restgprlr_30) { RestGprLr<30>(ctx, base); }
PPC_FUNC_IMPL(__imp____restgprlr_31) { RestGprLr<31>(ctx, base); }
// The floating-point entries carry no link register, so a body that uses them still needs another
// way to keep its return address.
PPC_FUNC_IMPL(__imp____savefpr_14) { SaveFpr<14>(ctx, base); }
PPC_FUNC_IMPL(__imp____savefpr_15) { SaveFpr<15>(ctx, base); }
PPC_FUNC_IMPL(__imp____savefpr_16) { SaveFpr<16>(ctx, base); }
PPC_FUNC_IMPL(__imp____savefpr_17) { SaveFpr<17>(ctx, base); }
PPC_FUNC_IMPL(__imp____savefpr_18) { SaveFpr<18>(ctx, base); }
PPC_FUNC_IMPL(__imp____savefpr_19) { SaveFpr<19>(ctx, base); }
PPC_FUNC_IMPL(__imp____savefpr_20) { SaveFpr<20>(ctx, base); }
PPC_FUNC_IMPL(__imp____savefpr_21) { SaveFpr<21>(ctx, base); }
PPC_FUNC_IMPL(__imp____savefpr_22) { SaveFpr<22>(ctx, base); }
PPC_FUNC_IMPL(__imp____savefpr_23) { SaveFpr<23>(ctx, base); }
PPC_FUNC_IMPL(__imp____savefpr_24) { SaveFpr<24>(ctx, base); }
PPC_FUNC_IMPL(__imp____savefpr_25) { SaveFpr<25>(ctx, base); }
PPC_FUNC_IMPL(__imp____savefpr_26) { SaveFpr<26>(ctx, base); }
PPC_FUNC_IMPL(__imp____savefpr_27) { SaveFpr<27>(ctx, base); }
PPC_FUNC_IMPL(__imp____savefpr_28) { SaveFpr<28>(ctx, base); }
PPC_FUNC_IMPL(__imp____savefpr_29) { SaveFpr<29>(ctx, base); }
PPC_FUNC_IMPL(__imp____savefpr_30) { SaveFpr<30>(ctx, base); }
PPC_FUNC_IMPL(__imp____savefpr_31) { SaveFpr<31>(ctx, base); }
PPC_FUNC_IMPL(__imp____restfpr_14) { RestFpr<14>(ctx, base); }
PPC_FUNC_IMPL(__imp____restfpr_15) { RestFpr<15>(ctx, base); }
PPC_FUNC_IMPL(__imp____restfpr_16) { RestFpr<16>(ctx, base); }
PPC_FUNC_IMPL(__imp____restfpr_17) { RestFpr<17>(ctx, base); }
PPC_FUNC_IMPL(__imp____restfpr_18) { RestFpr<18>(ctx, base); }
PPC_FUNC_IMPL(__imp____restfpr_19) { RestFpr<19>(ctx, base); }
PPC_FUNC_IMPL(__imp____restfpr_20) { RestFpr<20>(ctx, base); }
PPC_FUNC_IMPL(__imp____restfpr_21) { RestFpr<21>(ctx, base); }
PPC_FUNC_IMPL(__imp____restfpr_22) { RestFpr<22>(ctx, base); }
PPC_FUNC_IMPL(__imp____restfpr_23) { RestFpr<23>(ctx, base); }
PPC_FUNC_IMPL(__imp____restfpr_24) { RestFpr<24>(ctx, base); }
PPC_FUNC_IMPL(__imp____restfpr_25) { RestFpr<25>(ctx, base); }
PPC_FUNC_IMPL(__imp____restfpr_26) { RestFpr<26>(ctx, base); }
PPC_FUNC_IMPL(__imp____restfpr_27) { RestFpr<27>(ctx, base); }
PPC_FUNC_IMPL(__imp____restfpr_28) { RestFpr<28>(ctx, base); }
PPC_FUNC_IMPL(__imp____restfpr_29) { RestFpr<29>(ctx, base); }
PPC_FUNC_IMPL(__imp____restfpr_30) { RestFpr<30>(ctx, base); }
PPC_FUNC_IMPL(__imp____restfpr_31) { RestFpr<31>(ctx, base); }
// First vector group, v14 to v31: the full save takes 18 x 16 = 288 bytes below r12.
PPC_FUNC_IMPL(__imp____savevmx_14) { SaveVmx<14, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_15) { SaveVmx<15, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_16) { SaveVmx<16, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_17) { SaveVmx<17, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_18) { SaveVmx<18, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_19) { SaveVmx<19, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_20) { SaveVmx<20, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_21) { SaveVmx<21, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_22) { SaveVmx<22, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_23) { SaveVmx<23, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_24) { SaveVmx<24, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_25) { SaveVmx<25, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_26) { SaveVmx<26, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_27) { SaveVmx<27, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_28) { SaveVmx<28, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_29) { SaveVmx<29, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_30) { SaveVmx<30, 31>(ctx, base); }
// The loop bound is inclusive, so N equal to Last still stores one register.
PPC_FUNC_IMPL(__imp____savevmx_31) { SaveVmx<31, 31>(ctx, base); }
// The second group starts here; v32 to v63 have no entry of their own. The second argument has to
// change with the group: with 31 left in place the test 64 <= 31 fails at once, and the routine
// would store nothing yet still set r11.
PPC_FUNC_IMPL(__imp____savevmx_64) { SaveVmx<64, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_65) { SaveVmx<65, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_66) { SaveVmx<66, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_67) { SaveVmx<67, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_68) { SaveVmx<68, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_69) { SaveVmx<69, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_70) { SaveVmx<70, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_71) { SaveVmx<71, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_72) { SaveVmx<72, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_73) { SaveVmx<73, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_74) { SaveVmx<74, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_75) { SaveVmx<75, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_76) { SaveVmx<76, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_77) { SaveVmx<77, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_78) { SaveVmx<78, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_79) { SaveVmx<79, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_80) { SaveVmx<80, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_81) { SaveVmx<81, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_82) { SaveVmx<82, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_83) { SaveVmx<83, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_84) { SaveVmx<84, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_85) { SaveVmx<85, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_86) { SaveVmx<86, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_87) { SaveVmx<87, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_88) { SaveVmx<88, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_89) { SaveVmx<89, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_90) { SaveVmx<90, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_91) { SaveVmx<91, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_92) { SaveVmx<92, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_93) { SaveVmx<93, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_94) { SaveVmx<94, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_95) { SaveVmx<95, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_96) { SaveVmx<96, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_97) { SaveVmx<97, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_98) { SaveVmx<98, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_99) { SaveVmx<99, 127>(ctx, base); }
// An entry in the middle of the group, as an example: v100 to v127 are 28 registers, so v100 lies
// 16 x 28 = 448 bytes below r12.
PPC_FUNC_IMPL(__imp____savevmx_100) { SaveVmx<100, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_101) { SaveVmx<101, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_102) { SaveVmx<102, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_103) { SaveVmx<103, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_104) { SaveVmx<104, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_105) { SaveVmx<105, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_106) { SaveVmx<106, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_107) { SaveVmx<107, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_108) { SaveVmx<108, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_109) { SaveVmx<109, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_110) { SaveVmx<110, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_111) { SaveVmx<111, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_112) { SaveVmx<112, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_113) { SaveVmx<113, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_114) { SaveVmx<114, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_115) { SaveVmx<115, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_116) { SaveVmx<116, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_117) { SaveVmx<117, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_118) { SaveVmx<118, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_119) { SaveVmx<119, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_120) { SaveVmx<120, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_121) { SaveVmx<121, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_122) { SaveVmx<122, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_123) { SaveVmx<123, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_124) { SaveVmx<124, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_125) { SaveVmx<125, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_126) { SaveVmx<126, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____savevmx_127) { SaveVmx<127, 127>(ctx, base); }
// Each restore entry needs the same pair of arguments as the save entry of the same number,
// because the slot is computed from Last and the loop starts at N.
PPC_FUNC_IMPL(__imp____restvmx_14) { RestVmx<14, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_15) { RestVmx<15, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_16) { RestVmx<16, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_17) { RestVmx<17, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_18) { RestVmx<18, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_19) { RestVmx<19, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_20) { RestVmx<20, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_21) { RestVmx<21, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_22) { RestVmx<22, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_23) { RestVmx<23, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_24) { RestVmx<24, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_25) { RestVmx<25, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_26) { RestVmx<26, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_27) { RestVmx<27, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_28) { RestVmx<28, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_29) { RestVmx<29, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_30) { RestVmx<30, 31>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_31) { RestVmx<31, 31>(ctx, base); }
// Restores the full second group, reading 1024 bytes from r12 - 1024 upward.
PPC_FUNC_IMPL(__imp____restvmx_64) { RestVmx<64, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_65) { RestVmx<65, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_66) { RestVmx<66, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_67) { RestVmx<67, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_68) { RestVmx<68, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_69) { RestVmx<69, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_70) { RestVmx<70, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_71) { RestVmx<71, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_72) { RestVmx<72, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_73) { RestVmx<73, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_74) { RestVmx<74, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_75) { RestVmx<75, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_76) { RestVmx<76, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_77) { RestVmx<77, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_78) { RestVmx<78, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_79) { RestVmx<79, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_80) { RestVmx<80, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_81) { RestVmx<81, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_82) { RestVmx<82, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_83) { RestVmx<83, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_84) { RestVmx<84, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_85) { RestVmx<85, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_86) { RestVmx<86, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_87) { RestVmx<87, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_88) { RestVmx<88, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_89) { RestVmx<89, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_90) { RestVmx<90, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_91) { RestVmx<91, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_92) { RestVmx<92, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_93) { RestVmx<93, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_94) { RestVmx<94, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_95) { RestVmx<95, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_96) { RestVmx<96, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_97) { RestVmx<97, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_98) { RestVmx<98, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_99) { RestVmx<99, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_100) { RestVmx<100, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_101) { RestVmx<101, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_102) { RestVmx<102, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_103) { RestVmx<103, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_104) { RestVmx<104, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_105) { RestVmx<105, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_106) { RestVmx<106, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_107) { RestVmx<107, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_108) { RestVmx<108, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_109) { RestVmx<109, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_110) { RestVmx<110, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_111) { RestVmx<111, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_112) { RestVmx<112, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_113) { RestVmx<113, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_114) { RestVmx<114, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_115) { RestVmx<115, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_116) { RestVmx<116, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_117) { RestVmx<117, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_118) { RestVmx<118, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_119) { RestVmx<119, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_120) { RestVmx<120, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_121) { RestVmx<121, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_122) { RestVmx<122, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_123) { RestVmx<123, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_124) { RestVmx<124, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_125) { RestVmx<125, 127>(ctx, base); }
PPC_FUNC_IMPL(__imp____restvmx_126) { RestVmx<126, 127>(ctx, base); }
// Loads the single image at r12 - 16, the same slot that __restvmx_31 reads for v31; only the
// target register differs.
PPC_FUNC_IMPL(__imp____restvmx_127) { RestVmx<127, 127>(ctx, base); }

// sub_82297DC0: a service trap (twi 31, r0, 20) and return.
PPC_FUNC_IMPL(__imp__sub_82297DC0) {
    // A TO field of 31 has all its condition bits set, so the trap is taken whatever r0 holds, and
    // no comparison is needed here. The 20 is the instruction's immediate operand. Nothing touches
    // ctx afterwards, so the caller sees the registers just as ppc_trap leaves them.
    ppc_trap(ctx, base, 20);
}

