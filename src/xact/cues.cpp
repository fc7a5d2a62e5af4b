// XACT's cue natively: the same words as the translated functions of
// qel_recomp.1412.cpp, frames aside.
#include "xact/cues.h"

#include "c_runtime/guest_views.h"
#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "memory/crt_allocators.h"
#include "records/xact.h"
#include "records/xact_cue.h"
#include "records/xact_sound_bank.h"
#include "xact/guest_words.h"
#include "xact/listener_lists.h"
#include "xact/node_pools.h"
#include "xact/settings.h"
#include "xact/sound_banks.h"
#include "xact/variables.h"

namespace xact {
namespace {

// Builds a cue in guest memory and serves its later calls. The base constructor fills the fields
// and registers the cue with its sound bank, and the derived one then puts its own class tables
// over the base ones. After that the cue can be linked into the engine's list, reports its state
// from its sound, and creates variables on demand in a circular list whose sentinel lies inside
// the cue. The constructors and the variable lookup make their checks before they write or
// allocate.
void PutHalf(uint8_t* base, uint32_t address, uint32_t value) {
    guest::store_be<uint16_t>(base, address, static_cast<uint16_t>(value));
}

// The translated constructor writes the cue before it reads the bank's
// listener host: the short cut is exact only when the two cannot meet.
bool CanRegisterDirectly(const uint8_t* base, uint32_t c, uint32_t bank) {
    // The first word of this interface is its class-table pointer, which is the 4 bytes compared
    // with the cue's memory below.
    const uint32_t host = bank + bank::kListenerHost;
    if (!SlotHolds(base, host, cue::kSlotBankAddListener, fn::kBankAddListener)) return false;
    return c_runtime::InOneView(c, cue::kSize) && c_runtime::InOneView(host, 4) &&
           !c_runtime::MayShare(c, cue::kSize, host, 4);
}

// The class tables at +0, +4, +8, +12 and +24: `table` and `link` with the
// tables both classes share.
void WriteTables(uint8_t* base, uint32_t c, uint32_t table, uint32_t link) {
    Put(base, c, table);
    Put(base, c + cue::kListenerHost, cue::kListenerHostTable);
    Put(base, c + cue::kBankListener, cue::kBankListenerTable);
    Put(base, c + cue::kLink, link);
    Put(base, c + cue::kFader, cue::kFaderTable);
}

// XACTEngine::GetVariableRecord's work: the record, 0 without settings or
// past the file's count; declined where a slot it calls is another class's.
std::optional<uint32_t> VariableRecord(uint8_t* base, uint32_t engine, uint32_t index) {
    const uint32_t s = Word(base, engine + kEngineSettings);
    if (s != 0 && (!SlotHolds(base, s, settings::kSlotBuffer, fn::kSettingsGetBuffer) ||
                   !SlotHolds(base, s, settings::kSlotVariableRecord, fn::kSettingsGetVariableRecord))) {
        return std::nullopt;
    }
    QEL_LOG_ONCE("sub_825C0748 XACTEngine::GetVariableRecord");
    // The null test comes first so that the buffer is not read without settings. A file count of 8
    // accepts indices 0 to 7.
    if (s == 0 || index >= Half(base, SettingsGetBuffer(base, s) + cue_variable::kVariableCount)) return 0u;
    return SettingsGetVariableRecord(base, s, index);
}

}  // namespace

bool CueBaseConstruct(uint8_t* base, uint32_t c, uint32_t engine, uint32_t bank, uint32_t record, uint32_t index) {
    // This must stay ahead of the first write, because callers take false to mean that the cue's
    // memory is unchanged.
    if (!CanRegisterDirectly(base, c, bank)) return false;
    QEL_LOG_ONCE("sub_825C5E58 XACTCueBase::XACTCueBase");
    // These three tables hold just until WriteTables replaces them further down.
    Put(base, c + cue::kListenerHost, cue::kEarlyListenerHostTable);
    Put(base, c + cue::kBankListener, cue::kEarlyBankListenerTable);
    Put(base, c + cue::kLink, cue::kEarlyLinkTable);
    // Both links point at the link itself, so a cue that has not been added to the engine forms a
    // ring of its own.
    Put(base, c + cue::kLinkNext, c + cue::kLink);
    Put(base, c + cue::kLinkPrevious, c + cue::kLink);
    FaderConstruct(base, c + cue::kFader);
    Put(base, c + cue::kRecord, record);
    Put(base, c + cue::kEngine, engine);
    Put(base, c + cue::kSound, 0);
    WriteTables(base, c, cue::kBaseClassTable, cue::kBaseLinkTable);
    Put(base, c + cue::kWord60, 0);
    Put(base, c + cue::kWord64, 0);
    PutHalf(base, c + cue::kHalf68, 0);
    Put(base, c + cue::kWord72, 0);
    NodePoolConstruct(base, c + cue::kPool);
    Put(base, c + cue::kBank, bank);
    Put(base, c + cue::kWord292, 0);
    Put(base, c + cue::kWord300, 0);
    PutHalf(base, c + cue::kIndex, index);
    Put(base, c + cue::kWord316, 0);
    Put(base, c + cue::kWord320, 0);
    Put(base, c + cue::kVariables, cue::kVariablesTable);
    // An empty variable list is a sentinel pointing to itself; CueFindVariable then stops at once,
    // and the first append finds the sentinel as the last element.
    Put(base, c + cue::kVariablesNext, c + cue::kVariables);
    Put(base, c + cue::kVariablesPrevious, c + cue::kVariables);
    for (const uint32_t at : {cue::kWord336, cue::kWord348, cue::kWord308, cue::kWord312, cue::kWord340, cue::kWord344}) {
        Put(base, c + at, 0);
    }
    // Registration comes last, once the fields are filled. Both arguments are interface addresses
    // inside the objects, not the addresses of the bank and the cue.
    SoundBankAddListener(base, bank + bank::kListenerHost, c + cue::kBankListener);
    return true;
}

bool CueConstruct(uint8_t* base, uint32_t c, uint32_t engine, uint32_t bank, uint32_t record, uint32_t index) {
    if (!CueBaseConstruct(base, c, engine, bank, record, index)) return false;
    QEL_LOG_ONCE("sub_825C67E8 XACTCue::XACTCue");
    // This has to follow the base constructor, which writes the base tables to the same words.
    WriteTables(base, c, cue::kClassTable, cue::kLinkTable);
    return true;
}

void EngineAddCue(uint8_t* base, uint32_t engine, uint32_t c) {
    QEL_LOG_ONCE("sub_825C1518 XACTEngine::AddCue");
    const uint32_t link = c + cue::kLink;
    Put(base, link + engine::kLinkNext, engine + engine::kCues);
    // The old last link is read before the engine's previous pointer is overwritten. In an empty
    // list it is the sentinel, so the write through it sets the engine's first element.
    const uint32_t last = Word(base, engine + engine::kCuesPrevious);
    Put(base, link + 8, last);
    Put(base, last + engine::kLinkNext, link);
    Put(base, engine + engine::kCuesPrevious, link);
}

void CueDetachSound(uint8_t* base, uint32_t c) {
    QEL_LOG_ONCE("sub_825C4FC0 XACTCue::DetachSound");
    // The sound object itself is not touched; with this word at 0, CueGetStateInternal reports the
    // cue as stopped.
    Put(base, c + cue::kSound, 0);
    Put(base, c + cue::kFaderState, 0);
}

uint32_t CueGetStateInternal(uint8_t* base, uint32_t c) {
    QEL_LOG_ONCE("sub_825C4D90 XACTCue::GetStateInternal");
    const uint32_t s = Word(base, c + cue::kSound);
    if (s == 0) return cue_state::kStopped;
    const uint32_t n = Word(base, s + cue_sound::kState);
    // States from 1 to kLastState become single bits: 1 gives 1 and 3 gives 4. State 0 wraps to
    // 0xFFFFFFFF in the subtraction, fails the comparison and gives no bit.
    const uint32_t bit = n - 1 < cue_sound::kLastState ? 1u << (n - 1) : 0u;
    const bool paused = (base[s + cue_sound::kFlags] & cue_sound::kPaused) != 0;
    // The paused flag is added to the state bit, so a paused sound still shows the state it was
    // in.
    return bit + (paused ? cue_state::kPaused : 0u);
}

uint32_t CueFindVariable(uint8_t* base, uint32_t c, uint32_t index) {
    QEL_LOG_ONCE("sub_825C5758 XACTCue::FindVariable");
    const uint32_t sentinel = c + cue::kVariables;
    for (uint32_t v = Word(base, c + cue::kVariablesNext); v != sentinel; v = Word(base, v + variable::kNext)) {
        if (Half(base, v + variable::kIndex) == (index & 0xFFFFu)) return v;
    }
    return 0;
}

std::optional<uint32_t> CueGetVariable(uint8_t* base, uint32_t c, uint32_t index, uint32_t destination) {
    // Cut to 16 bits first, so that the range test in VariableRecord sees the same index as the
    // list search: 0x10003 means 3.
    index &= 0xFFFFu;
    // Successes and errors both leave through here, so an error stores 0 at the destination. A
    // decline bypasses it and leaves the destination alone.
    const auto answer = [&](uint32_t v, uint32_t status) {
        if (destination != 0) Put(base, destination, v);
        return status;
    };
    // An existing variable is returned without consulting the settings, so repeated calls for one
    // index give the same address.
    if (const uint32_t found = CueFindVariable(base, c, index); found != 0) {
        QEL_LOG_ONCE("sub_825C5960 XACTCue::GetVariable");
        return answer(found, 0);
    }
    const uint32_t engine = Word(base, c + cue::kEngine);
    const std::optional<uint32_t> record = VariableRecord(base, engine, index);
    if (!record) return std::nullopt;
    QEL_LOG_ONCE("sub_825C5960 XACTCue::GetVariable");
    // A record of 0 covers both missing settings and an index past the file's count; a record
    // without the variables bit gets the same status.
    if (*record == 0 || (base[*record] & cue_variable::kVariablesBit) == 0) return answer(0, cue_variable::kInvalidIndex);
    const uint32_t v = memory::crt::XMemAlloc(base, variable::kSize, variable::kSingleAttributes);
    if (v == 0) return answer(0, cue_variable::kOutOfMemory);
    VariableConstruct(base, v);
    VariableInit(base, v, engine, c, index, *record);
    // The variable joins the tail after its setup has run. Its own links are set before the
    // neighbours point to it, and in an empty list the neighbour on both sides is the sentinel.
    Put(base, v + variable::kNext, c + cue::kVariables);
    const uint32_t last = Word(base, c + cue::kVariablesPrevious);
    Put(base, v + variable::kPrevious, last);
    Put(base, last + variable::kNext, v);
    Put(base, c + cue::kVariablesPrevious, v);
    return answer(v, 0);
}

std::optional<uint32_t> CueMakeInstanceVariable(uint8_t* base, uint32_t c) {
    // Just a decline is passed on. An error status still fills the optional, so the result is 0 in
    // that case too.
    if (!CueGetVariable(base, c, 0, 0)) return std::nullopt;
    QEL_LOG_ONCE("sub_825C5E28 XACTCue::MakeInstanceVariable");
    return 0u;
}

uint32_t CueAddListener(uint8_t* base, uint32_t host, uint32_t listener) {
    QEL_LOG_ONCE("sub_825C6140 XACTCue::AddListener");
    // The pool offset counts from the listener-host interface, not from the start of the cue. The
    // result is the new node, or 0 when none could be allocated.
    return AddListenerAt(base, host, listeners::kCuePool, listener);
}

uint32_t CueRemoveListener(uint8_t* base, uint32_t host, uint32_t listener) {
    QEL_LOG_ONCE("sub_825C6040 XACTCue::RemoveListener");
    // Gives the pool's address when a node was freed and the interface address when the listener
    // was not found.
    return RemoveListenerAt(base, host, listeners::kCuePool, listeners::kCueHead, listener);
}

}  // namespace xact
