// Translated function: the online layer's command entry. Online::Command
// first releases what the previous command left (the search results after
// command 8, the statistics rows after 11, the peer sockets after 0x100C),
// then performs its command and last records the command's number in the
// request word, for every number, also those no command names.
#include <cstdint>
#include <initializer_list>

#include "guest/trap.h"
#include "guest_frames.h"
#include "ppc_address_ops.h"
#include "ppc_int_ops.h"
#include "qel_pch.h"
#include "records/online_layer.h"

using namespace ppc_ops;
namespace oc = online_layer::command;
namespace of = online_layer::command_fn;
namespace ofn = online_layer::fn;

namespace {

// r31 the command, r30 the peer walk's record.
inline constexpr uint32_t kFrame = 112, kSaved = 2;
inline constexpr uint32_t kSelf = of::kCommand;
static_assert(Built(oc::kRequestState) == oc::kRequestState && Built(oc::kHostRecord) == oc::kHostRecord);
static_assert(Built(oc::kAcceptedSocket) == oc::kAcceptedSocket && Built(oc::kPeerSocket) == oc::kPeerSocket);

// bl target at site, the arguments already in place.
void CallAt(PPCContext& ctx, uint8_t* base, uint32_t target, uint32_t site) {
    ctx.lr = site + 4;
    PPC_CALL_UNBUILT(site, target);                                           // bl target
}

// lis r11,word; stw r10,word(r11): a word of the globals := r10.
void StoreWord(PPCContext& ctx, uint8_t* base, uint32_t word) {
    ctx.r11 = Lis(word);                                                      // lis r11,high
    PPC_STORE_U32(Join(ctx.r11, Low(word)), ctx.r10);                         // stw r10,low(r11)
}

// li r10,value; then StoreWord for each word.
void SetWords(PPCContext& ctx, uint8_t* base, uint32_t value, std::initializer_list<uint32_t> words) {
    ctx.r10 = value;                                                          // li r10,value
    for (const uint32_t word : words) StoreWord(ctx, base, word);
}

// A buffer word of the globals to free when set, then 0 (the release step).
void FreeWord(PPCContext& ctx, uint8_t* base, uint32_t word, uint32_t site) {
    ctx.r11 = Lis(word);                                                      // lis r11,-32148
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(word)));                          // lwz r3,low(r11)
    if (U32(ctx.r3) == 0) return;                                             // cmplwi cr6,r3,0; beq cr6
    CallAt(ctx, base, of::kFree, site);                                       // bl free
    SetWords(ctx, base, 0, {word});
}

// memset(record, 0, 384) at site: a peer record cleared.
void ClearPeerRecord(PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t site) {
    ctx.r3 = Lis(record);                                                     // lis r3,-32148
    ctx.r3 = Join(ctx.r3, Low(record));                                       // addi r3,r3,low
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r5 = oc::kPeerBytes;                                                  // li r5,384
    CallAt(ctx, base, ofn::kMemset, site);                                    // bl memset
}

// The peer vector emptied: its end := its first record; the vector's check
// traps when the end lies before the first record (and goes on).
void EmptyPeers(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(oc::kPeerVector);                                           // lis r11,-32148
    ctx.r11 = Join(ctx.r11, Low(oc::kPeerVector));                            // addi r11,r11,29448
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + oc::kFirst));                        // lwz r10,4(r11)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11 + oc::kEnd));                           // lwz r9,8(r11)
    if (U32(ctx.r9) < U32(ctx.r10)) ppc_trap(ctx, base, 22);                  // twllt r9,r10
    PPC_STORE_U32(U32(ctx.r11 + oc::kEnd), ctx.r10);                          // stw r10,8(r11)
}

// The 16 bytes +256 to +271 of the peer record at r3 cleared, as two
// doublewords.
void ClearCounters(PPCContext& ctx, uint8_t* base) {
    ctx.r10 = 0;                                                              // li r10,0
    PPC_STORE_U64(U32(ctx.r3 + oc::kPeerCounters), ctx.r10);                  // std r10,256(r3)
    PPC_STORE_U64(U32(ctx.r3 + oc::kPeerCounters + 8), ctx.r10);              // std r10,264(r3)
}

// OnlineSession::SetState(session record, state, r5) at site.
void SetSessionState(PPCContext& ctx, uint8_t* base, uint32_t state, uint32_t site) {
    ctx.r4 = state;                                                           // li r4,state
    ctx.r3 = Lis(oc::kSessionRecord);                                         // lis r3,-32148
    ctx.r3 = Join(ctx.r3, Low(oc::kSessionRecord));                           // addi r3,r3,30752
    CallAt(ctx, base, of::kSetState, site);                                   // bl OnlineSession::SetState
}

// Commands 7 and 9: the search's kind and values for any session, endReason 0.
void SearchSettings(PPCContext& ctx, uint8_t* base) {
    SetWords(ctx, base, 0, {oc::kSearchA});
    SetWords(ctx, base, oc::kSearchBAny, {oc::kSearchB});
    SetWords(ctx, base, oc::kSearchSide, {oc::kSearchD});
    SetWords(ctx, base, 0, {oc::kSearchC, oc::kEndReason});
}

// Command 5: the host record and the peers emptied, the user properties,
// hosting, the session's state 1, the peer link's words, the peer socket
// opened and listening, the socket sets' counts cleared.
void Host(PPCContext& ctx, uint8_t* base) {
    ClearPeerRecord(ctx, base, oc::kHostRecord, kSelf + 0x1A0);
    EmptyPeers(ctx, base);
    CallAt(ctx, base, of::kSetUserProperties, kSelf + 0x1C8);                 // bl OnlineSession::SetUserProperties
    SetWords(ctx, base, 1, {oc::kHosting});
    ctx.r11 = Lis(oc::kSearchSlots);                                          // lis r11,-32148
    ctx.r5 = PPC_LOAD_U32(Join(ctx.r11, Low(oc::kSearchSlots)));              // lwz r5,29416(r11)
    SetSessionState(ctx, base, oc::kSessionStateHosting, kSelf + 0x1E8);
    SetWords(ctx, base, 1, {oc::kPeerLinkActive});
    ctx.r10 = 0;                                                              // li r10,0
    for (const uint32_t word : oc::kPeerLinkWords) StoreWord(ctx, base, word);
    CallAt(ctx, base, of::kOpenPeerSocket, kSelf + 0x218);                    // bl OnlineNet::OpenPeerSocket
    SetWords(ctx, base, ~0u, {oc::kAcceptedSocket});
    ctx.r11 = Lis(oc::kPeerSocket);                                           // lis r11,-32158
    ctx.r3 = PPC_LOAD_U32(Join(ctx.r11, Low(oc::kPeerSocket)));               // lwz r3,-29860(r11)
    ctx.r4 = oc::kListenBacklog;                                              // li r4,5
    CallAt(ctx, base, of::kListen, kSelf + 0x234);                            // bl listen
    SetWords(ctx, base, 0,
             {oc::kMasterReadSet, oc::kReadSet, oc::kMasterWriteSet, oc::kWriteSet, oc::kTypeFlags});
}

// Command 0x1005: on the host, the race's end to the peers when there are
// any, else endReason and the session's state 2.
void EndRace(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(oc::kHosting);                                              // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(oc::kHosting)));                 // lwz r11,30756(r11)
    if (U32(ctx.r11) == 0) return;                                            // cmpwi cr6,r11,0; beq cr6
    ctx.r11 = Lis(oc::kPeerVector);                                           // lis r11,-32148
    ctx.r11 = Join(ctx.r11, Low(oc::kPeerVector));                            // addi r11,r11,29448
    ctx.r10 = PPC_LOAD_U32(U32(ctx.r11 + oc::kFirst));                        // lwz r10,4(r11)
    ctx.r9 = PPC_LOAD_U32(U32(ctx.r11 + oc::kEnd));                           // lwz r9,8(r11)
    if (U32(ctx.r9) != U32(ctx.r10)) {                                        // subf; divwu (count); cmplwi; beq
        CallAt(ctx, base, of::kSendType4, kSelf + 0x2A0);                     // bl OnlineMessages::SendType4
        return;
    }
    ctx.r10 = Lis(oc::kNoPeersReason);                                        // lis r10,-32255
    ctx.r10 = Join(ctx.r10, Low(oc::kNoPeersReason));                         // addi r10,r10,-28712
    StoreWord(ctx, base, oc::kEndReason);
    ctx.r5 = 0;                                                               // li r5,0
    SetSessionState(ctx, base, oc::kSessionStateNoPeers, kSelf + 0x2C8);
}

// Command 0x1006: the per-player counters of the host, the local and every
// peer record, the car-input targets of message type 12, the session's
// state 6.
void ResetRace(PPCContext& ctx, uint8_t* base) {
    ctx.r3 = Join(Lis(oc::kHostRecord), Low(oc::kHostRecord));                // lis r3; addi r3,r3,29464
    ClearCounters(ctx, base);
    ctx.r3 = Join(Lis(oc::kLocalRecord), Low(oc::kLocalRecord));              // lis r3; addi r3,r3,30320
    ClearCounters(ctx, base);
    SetWords(ctx, base, ~1u, {oc::kInputMark});                               // li r10,-2
    ctx.r10 = 0;                                                              // li r10,0
    for (const uint32_t word : oc::kInputWords) StoreWord(ctx, base, word);
    SetWords(ctx, base, ~0u, {oc::kInputIndex});
    ctx.r3 = Join(Lis(oc::kCarInput), Low(oc::kCarInput));                    // lis r3; addi r3,r3,25292
    CallAt(ctx, base, of::kCarInputClear, kSelf + 0x388);                     // bl CarInput::Clear
    ctx.r10 = 0xFF;                                                           // li r10,255
    ctx.r11 = Lis(oc::kInputByte);                                            // lis r11,-32148
    PPC_STORE_U8(Join(ctx.r11, Low(oc::kInputByte)), ctx.r10);                // stb r10,27404(r11)
    // The walk re-reads the vector's end on every record, and its position
    // check (a record not past the end) is the vector's trap.
    ctx.r11 = Lis(oc::kPeerVector);                                           // lis r11,-32148
    ctx.r30 = PPC_LOAD_U32(Join(ctx.r11, Low(oc::kPeerVector) + oc::kFirst)); // lwz r30,29452(r11)
    for (;;) {
        ctx.r11 = Lis(oc::kPeerVector);                                       // lis r11,-32148
        ctx.r9 = PPC_LOAD_U32(Join(ctx.r11, Low(oc::kPeerVector) + oc::kEnd));  // lwz r9,29456(r11)
        if (U32(ctx.r30) == U32(ctx.r9)) break;                               // cmplw cr6,r30,r9; beq cr6
        if (U32(ctx.r30) > U32(ctx.r9)) ppc_trap(ctx, base, 22);              // twlgt r30,r9
        ctx.r3 = U32(ctx.r30);                                                // mr r3,r30
        ClearCounters(ctx, base);
        ctx.r30 = U32(ctx.r30 + oc::kPeerBytes);                              // addi r30,r30,384
    }
    ctx.r5 = 0;                                                               // li r5,0
    SetSessionState(ctx, base, oc::kSessionStateRacing, kSelf + 0x3FC);
}

// Command 0x1008: with game type 1 the session's state 8; otherwise the
// statistics writes' counter and state and asyncBlock cleared.
void FinishRace(PPCContext& ctx, uint8_t* base) {
    ctx.r11 = Lis(oc::kGameType);                                             // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(oc::kGameType)));                // lwz r11,28180(r11)
    if (U32(ctx.r11) == oc::kOnlineGameType) {                                // cmpwi cr6,r11,1; bne cr6
        ctx.r5 = 0;                                                           // li r5,0
        SetSessionState(ctx, base, oc::kSessionStateEnding, kSelf + 0x430);
        return;
    }
    ctx.r10 = 0;                                                              // li r10,0
    ctx.r11 = Lis(oc::kWriteCounter);                                         // lis r11,-32148
    PPC_STORE_U8(Join(ctx.r11, Low(oc::kWriteCounter)), ctx.r10);             // stb r10,27410(r11)
    ctx.r3 = Join(Lis(online_layer::state::kAsyncBlock), Low(online_layer::state::kAsyncBlock));  // lis r3; addi r3
    ctx.r4 = 0;                                                               // li r4,0
    ctx.r5 = online_layer::state::kAsyncBlockBytes;                           // li r5,28
    CallAt(ctx, base, ofn::kMemset, kSelf + 0x460);                           // bl memset
    SetWords(ctx, base, 0, {oc::kWord6AEC, oc::kWriteState});
}

// Command 0x100C: the peer link off, the host record and the peers emptied,
// the remote talkers removed, the session's state 11.
void Leave(PPCContext& ctx, uint8_t* base) {
    SetWords(ctx, base, 0, {oc::kPeerLinkActive});
    ClearPeerRecord(ctx, base, oc::kHostRecord, kSelf + 0x4A0);
    EmptyPeers(ctx, base);
    ctx.r3 = Join(Lis(online_layer::voice::kRecord), Low(online_layer::voice::kRecord));  // lis r3; addi r3
    CallAt(ctx, base, of::kRemoveRemoteTalkers, kSelf + 0x4D0);              // bl OnlineVoice::RemoveRemoteTalkers
    ctx.r5 = 0;                                                               // li r5,0
    SetSessionState(ctx, base, oc::kSessionStateLeft, kSelf + 0x4E4);
}

}  // namespace

// sub_8214B330 Online::Command(r3 command): the release step by the last
// number (requestState), the command, requestState = the command. r31 the
// command.
PPC_FUNC_IMPL(__imp__sub_8214B330) {
    guest_frames::Open(ctx, base, kFrame, kSaved);
    ctx.r31 = U32(ctx.r3);                                                    // mr r31,r3
    ctx.r11 = Lis(oc::kRequestState);                                         // lis r11,-32148
    ctx.r11 = PPC_LOAD_U32(Join(ctx.r11, Low(oc::kRequestState)));            // lwz r11,27304(r11)
    switch (U32(ctx.r11)) {                                                   // cmpwi cr6,r11,...; beq cr6 (each)
    case oc::kSearch: FreeWord(ctx, base, oc::kSearchResults, kSelf + 0x38); break;
    case oc::kReadStats: FreeWord(ctx, base, oc::kStatsRows, kSelf + 0x5C); break;
    case oc::kLeave:
        CallAt(ctx, base, of::kClosePeerSockets, kSelf + 0x74);               // bl OnlineNet::ClosePeerSockets
        SetWords(ctx, base, 0, {oc::kPeerConnected});
        break;
    default: break;
    }
    switch (U32(ctx.r31)) {                                                   // the command's jump table
    case oc::kSetGameType:
        SetWords(ctx, base, oc::kOnlineGameType, {oc::kGameType});
        SetWords(ctx, base, oc::kOnlineFlags, {oc::kSessionFlags});
        break;
    case oc::kClearSearch:
        SetWords(ctx, base, 0, {oc::kSearchA});
        SetWords(ctx, base, oc::kSearchBAny, {oc::kSearchB});
        SetWords(ctx, base, 0, {oc::kSearchD});
        SetWords(ctx, base, oc::kSearchSide, {oc::kSearchC});
        SetWords(ctx, base, 0, {oc::kSearchSlots, oc::kEndReason});
        break;
    case oc::kHost: Host(ctx, base); break;
    case oc::kSearchSettings: SearchSettings(ctx, base); break;
    case oc::kSearch: CallAt(ctx, base, of::kSearchBegin, kSelf + 0x160); break;  // bl SessionSearch::Begin
    case oc::kSearchWithSettings:
        SearchSettings(ctx, base);
        CallAt(ctx, base, of::kSearchBegin, kSelf + 0x190);                   // bl SessionSearch::Begin
        break;
    case oc::kClearPeers:
        SetWords(ctx, base, 0, {oc::kTypeFlags});
        EmptyPeers(ctx, base);
        break;
    case oc::kReadStats:
        SetWords(ctx, base, 0, {oc::kColumnSet, oc::kEnumerationStarted});
        ctx.r3 = 1;                                                           // li r3,1
        ctx.r4 = 0;                                                           // li r4,0
        CallAt(ctx, base, of::kStatsEnumerate, kSelf + 0x270);                // bl OnlineStats::BeginEnumerate
        break;
    case oc::kPing:
        CallAt(ctx, base, ofn::kTickCount, kSelf + 0x280);                    // bl GetTickCount
        ctx.r10 = U32(ctx.r3);                                                // mr r10,r3
        StoreWord(ctx, base, oc::kLastPingTick);
        break;
    case oc::kEndRace: EndRace(ctx, base); break;
    case oc::kResetRace: ResetRace(ctx, base); break;
    case oc::kFinishRace: FinishRace(ctx, base); break;
    case oc::kEndSession:
        ctx.r5 = 0;                                                           // li r5,0
        SetSessionState(ctx, base, oc::kSessionStateEnding, kSelf + 0x480);
        break;
    case oc::kLeave: Leave(ctx, base); break;
    case oc::kClearChoice:
        ctx.r10 = 0;                                                          // li r10,0
        for (uint32_t k = 0; k < oc::kChoiceWordCount; ++k) StoreWord(ctx, base, oc::kChoiceWords + 4 * k);
        break;
    default: break;
    }
    ctx.r10 = U32(ctx.r31);                                                   // mr r10,r31
    StoreWord(ctx, base, oc::kRequestState);                                  // stw r31,27304(r11)
    guest_frames::Close(ctx, base, kFrame, kSaved);
}
