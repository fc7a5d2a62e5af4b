// Translated function: the race flow module's builder (sub_82160AE0
// RaceFlow::Register). It sets the module's own words and registers the
// flow's 53 handler entries, one MessageHandlers::Add each, in the order of
// the table below: the state machine of the race flow. Each state's entry
// for message 0 (the tick) carries the handler that drives the racers in
// that state; every other entry only switches the state.
//
// Frame of 176 bytes (LR at the caller's r1 - 8, r31 to r28 saved below
// it): r31 the module, r30 zero, r29 the member-function delegate class,
// r28 the empty delegate class. The registration blocks (module_registration.h)
// build the key at r1 + 80 and the handler description at r1 + 96.
//
// Integer code: the flush bits are left as they came.
#include "qel_pch.h"

#include "guest_frames.h"
#include "module_registration.h"
#include "ppc_int_ops.h"
#include "records/race_data.h"
#include "records/race_flow.h"

using namespace ppc_ops;

namespace {

namespace mod = race_flow::module;
namespace reg = module_registration;

constexpr uint32_t kFunction = 0x82160AE0u;
constexpr uint32_t kFrame = 176;
constexpr unsigned kSaved = 4;  // r31 to r28
static_assert(reg::kRecordsEnd + 8 * kSaved + 8 <= kFrame);

// lis r11,-32148; lwz r11,23340(r11): the race data; addis r11,r11,10;
// lwz r11,15088(r11): its set-up origin.
constexpr uint64_t kGlobalsHigh = 0xFFFFFFFF826C0000ull;
constexpr int32_t kRaceDataLow = static_cast<int32_t>(race_data::kPointer & 0xFFFFu);
static_assert((race_data::kPointer & 0xFFFF0000u) == 0x826C0000u && kRaceDataLow < 0x8000);
constexpr uint64_t kOriginHigh = 10;
constexpr int32_t kOriginLow = 15088;
static_assert((kOriginHigh << 16) + kOriginLow == race_data::kSetupOrigin);

// The handlers the table binds.
constexpr uint32_t kOnSetUp = 0x8215F728u;
constexpr uint32_t kOnEnd = 0x8215F5E8u;
constexpr uint32_t kOnHold = 0x8215FC28u;
constexpr uint32_t kOnState7 = 0x82160940u;
constexpr uint32_t kOnState14 = 0x8215FC30u;
constexpr uint32_t kOnState16 = 0x8215FB90u;
constexpr uint32_t kOnState22 = 0x82160948u;
constexpr uint32_t kOnState23 = 0x821609E0u;
constexpr uint32_t kOnState32 = 0x8215F7B0u;
constexpr uint32_t kOnState34 = 0x8215FC38u;

using reg::kKeep;
using reg::kNoHandler;
using reg::Registration;

// In registration order.
constexpr Registration kTable[] = {
    {1, 0, kOnSetUp, 3},
    {3, 26, kNoHandler, 22},
    {3, 5, kNoHandler, 5},
    {3, 17, kNoHandler, 16},
    {3, 46, kNoHandler, 34},
    {34, 0, kOnState34, kKeep},
    {34, 49, kNoHandler, 37},
    {5, 0, kOnHold, kKeep},
    {5, 7, kNoHandler, 7},
    {5, 17, kNoHandler, 16},
    {7, 0, kOnState7, kKeep},
    {7, 29, kNoHandler, 24},
    {7, 17, kNoHandler, 16},
    {7, 8, kNoHandler, 8},
    {7, 49, kNoHandler, 37},
    {7, 19, kNoHandler, 20},
    {24, 29, kNoHandler, 7},
    {11, 0, kOnHold, kKeep},
    {11, 27, kNoHandler, 16},
    {16, 0, kOnState16, kKeep},
    {16, 26, kNoHandler, 22},
    {16, 19, kNoHandler, 20},
    {16, 15, kNoHandler, 11},
    {8, 0, kOnHold, kKeep},
    {8, 49, kNoHandler, 37},
    {17, 0, kOnHold, kKeep},
    {17, 26, kNoHandler, 22},
    {22, 0, kOnState22, kKeep},
    {22, 28, kNoHandler, 23},
    {22, 19, kNoHandler, 20},
    {20, 0, kOnHold, kKeep},
    {20, 7, kNoHandler, 7},
    {23, 0, kOnState23, kKeep},
    {23, 29, kNoHandler, 25},
    {23, 34, kNoHandler, 30},
    {23, 36, kNoHandler, 30},
    {23, 22, kNoHandler, 14},
    {23, 49, kNoHandler, 37},
    {23, 58, kNoHandler, 25},
    {25, 29, kNoHandler, 23},
    {25, 58, kNoHandler, 23},
    {25, 44, kNoHandler, 32},
    {14, 0, kOnState14, kKeep},
    {14, 17, kNoHandler, 16},
    {30, 0, kOnHold, kKeep},
    {30, 17, kNoHandler, 16},
    {30, 7, kNoHandler, 7},
    {30, 42, kNoHandler, 17},
    {30, 49, kNoHandler, 37},
    {30, 44, kNoHandler, 32},
    {32, 0, kOnState32, kKeep},
    {37, 0, race_flow::kEmptyFunction, kKeep},
    {37, 50, kOnEnd, 35},
};
static_assert(std::size(kTable) == mod::kRegisteredEntries);

// The prologue (7 instructions), the module's words (15) and the two class
// addresses (4) come before the first registration block.
constexpr uint32_t kFirstBlock = kFunction + 4 * (7 + 15 + 4);

}  // namespace

// sub_82160AE0 RaceFlow::Register(r3 = module): state 1, the flag word 0,
// the first player's car local player 0 and the second's 1 (0 in a race set
// up by the online lobby, set-up origin 6); then the 53 entries in order.
// No result.
PPC_FUNC_IMPL(__imp__sub_82160AE0) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = ctx.r3;  // mr r31,r3
    ctx.r11 = mod::kInitialState;
    ctx.r30 = 0;
    PPC_STORE_U32(U32(ctx.r31) + mod::kState, ctx.r11);
    ctx.r11 = kGlobalsHigh;
    PPC_STORE_U32(U32(ctx.r31) + mod::kFlags, ctx.r30);
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kRaceDataLow);
    ctx.r11 = U32(ctx.r11 + (kOriginHigh << 16));
    ctx.r11 = PPC_LOAD_U32(U32(ctx.r11) + kOriginLow);
    PPC_STORE_U32(U32(ctx.r31) + mod::kFirstPlayer, ctx.r30);
    // xori r11,r11,6; cntlzw r11,r11; rlwinm r11,r11,27,31,31; xori r11,r11,1:
    // 1 unless the origin is 6.
    ctx.r11 = ctx.r11 ^ race_flow::kOnlineOrigin;
    ctx.r11 = Cntlzw(ctx.r11);
    ctx.r11 = Rlwinm(ctx.r11, 27, 31, 31);
    ctx.r11 = ctx.r11 ^ 1;
    PPC_STORE_U32(U32(ctx.r31) + mod::kSecondPlayer, ctx.r11);
    reg::LoadDelegateClasses(ctx);
    reg::RegisterAll(ctx, base, kTable, kFirstBlock);
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
