// The sound cues' bookkeeping natively (natives.h). Every word copied from
// guest memory to guest memory is copied as stored; the title's Z and One
// words are read from the image at each call.
#include "sound_cues/natives.h"

#include <optional>

#include "guest/byte_order.h"
#include "guest/once_log.h"
#include "guest_publish.h"
#include "memory/crt_allocators.h"
#include "memory/override_support.h"
#include "ppc_float_ops.h"
#include "records/audio_engine.h"
#include "records/audio_manager.h"
#include "records/bank_pairs.h"
#include "records/sound_cues.h"

namespace sound_cues {
namespace {

namespace ae = audio_engine;
namespace em = audio_engine::emitter;
namespace li = audio_engine::listener;
namespace ho = audio_engine::holder;
namespace en = audio_engine::engine;
namespace am = audio_manager;
namespace pr = bank_pairs::pair;
namespace snd = sound_cues::sound;
namespace dg = audio_manager::delegate;

// Carries out the title's listener, bank slot, sound, emitter, holder and delegate operations
// directly on guest memory, where an address is a 32-bit offset from `base` and words go through
// big-endian loads and stores. The manager's functions reach their part of the manager by a fixed
// offset and hand over to smaller ones: slot queries go through SlotPair, listener setters through
// the listener functions, the cue query through the sound tests. A function that returns bool
// answers false to decline, with `out` left as it was and no guest word stored here; on true the
// answer is in `out`.
uint32_t Word(const uint8_t* base, uint32_t address) { return guest::load_be<uint32_t>(base, address); }
void Put(uint8_t* base, uint32_t address, uint32_t value) { guest::store_be<uint32_t>(base, address, value); }
void PutByte(uint8_t* base, uint32_t address, uint8_t value) { base[address] = value; }

// All three words are read before the first is stored, so overlapping vectors copy correctly. With
// `to` at `from` + 4, copying word by word would spread the first word over all three.
void CopyThree(uint8_t* base, uint32_t to, uint32_t from) {
    const uint32_t a = Word(base, from), b = Word(base, from + 4), c = Word(base, from + 8);
    Put(base, to, a);
    Put(base, to + 4, b);
    Put(base, to + 8, c);
}

void PutThree(uint8_t* base, uint32_t to, uint32_t a, uint32_t b, uint32_t c) {
    Put(base, to, a);
    Put(base, to + 4, b);
    Put(base, to + 8, c);
}

// The slot's pair, when the vector (its first-element word at `first_word`)
// has storage and the index read through `slot` is below its count.
bool SlotPair(const uint8_t* base, uint32_t first_word, uint32_t slot, uint32_t& pair) {
    const uint32_t first = Word(base, first_word);
    if (first == 0) return false;
    const uint32_t index = Word(base, slot);
    // The vector's second word is its end address, and the shift turns bytes into 4-byte entries.
    // With first 0x1000 and end 0x100C the count is 3: index 2 reads the word at 0x1008, index 3
    // is declined.
    const uint32_t count =
        static_cast<uint32_t>(static_cast<int32_t>(Word(base, first_word + 4) - first) >> 2);
    if (index >= count) return false;
    // The pair word may be 0, which is an empty slot and still a success, so callers test it
    // before using it as an address.
    pair = Word(base, first + 4 * index);
    return true;
}

uint32_t ManagerSlots(uint32_t manager) { return manager + am::kSlotsFirst; }

// The word at +field of the sound against the word at value.
uint32_t SoundWordIs(const uint8_t* base, uint32_t sound, uint32_t field, uint32_t value) {
    return Word(base, sound + field) == Word(base, value) ? 1 : 0;
}

// The holder freed through the title's free, whose call both deletions
// make, when the native heap is the thread's and owns the block.
bool FreeHolder(uint8_t* base, uint32_t pointer, uint32_t holder, uint32_t& out) {
    // Both tests come before the free, so a holder from another heap is left alone and its pointer
    // word keeps its value.
    if (!memory::CrtHeapActive() || !memory::OwnedByNativeHeap(holder)) return false;
    if (!memory::crt::Free(holder)) return false;
    // Cleared only once the free has succeeded, so a refused free leaves the holder reachable. A
    // second deletion then finds 0 and takes DeleteHeld's early exit.
    Put(base, pointer, 0);
    out = holder;
    return true;
}

// A holder deletion (pointer: the holder word's address): a word of 0 is
// handled as it is; otherwise the holder is destroyed, when `destroy` takes
// it, and freed.
template <class Destroy>
bool DeleteHeld(uint8_t* base, uint32_t pointer, uint32_t& out, Destroy destroy) {
    const uint32_t holder = Word(base, pointer);
    if (holder == 0) {
        // With nothing to delete the answer is the address of the pointer word; after a deletion
        // it is the address of the freed holder, good only as a value.
        out = pointer;
        return true;
    }
    // FreeHolder can still decline after this step, so a `destroy` passed here must not change
    // guest memory, or a declined deletion would be left half done. The two used below change
    // none.
    if (!destroy(holder)) return false;
    return FreeHolder(base, pointer, holder, out);
}

}  // namespace

void ListenerConstruct(uint8_t* base, uint32_t listener) {
    QEL_LOG_ONCE("sub_8259D478 Listener::Listener");
    const uint32_t z = Word(base, ae::kZeroWord), o = Word(base, ae::kOneWord);
    PutThree(base, listener + li::kFront, z, z, o);
    PutThree(base, listener + li::kTop, z, o, z);
    // The position takes Z for its first two components, but its third comes from a separate word
    // of the image.
    PutThree(base, listener + li::kPosition, z, z, Word(base, ae::kListenerHeight));
    PutThree(base, listener + li::kVelocity, z, z, z);
    Put(base, listener + li::kWord48, Word(base, ae::kListenerWord48));
    Put(base, listener + li::kWord52, Word(base, ae::kListenerWord52));
}

void ListenerSetOrientation(uint8_t* base, uint32_t listener, uint32_t front, uint32_t top) {
    QEL_LOG_ONCE("sub_8259D550 Listener::SetOrientation");
    CopyThree(base, listener + li::kFront, front);
    CopyThree(base, listener + li::kTop, top);
}

void ListenerSetPosition(uint8_t* base, uint32_t listener, uint32_t position) {
    QEL_LOG_ONCE("sub_8259D588 Listener::SetPosition");
    CopyThree(base, listener + li::kPosition, position);
}

// Serves two kinds of record: the manager sets its listener's velocity through it, and
// SoundSetPosition stores a position in an emitter. Changing kVector36 would move both.
void SetVector36(uint8_t* base, uint32_t record, uint32_t vector) {
    QEL_LOG_ONCE("sub_8259CC80 SetVector36");
    CopyThree(base, record + ae::kVector36, vector);
}

// The listener is embedded in the manager, so the answer is an address inside the manager, not a
// block of its own.
uint32_t ManagerSetListenerPosition(uint8_t* base, uint32_t manager, uint32_t position) {
    QEL_LOG_ONCE("sub_82117E08 AudioManager::SetListenerPosition");
    ListenerSetPosition(base, manager + am::kListener, position);
    return manager + am::kListener;
}

uint32_t ManagerSetListenerOrientation(uint8_t* base, uint32_t manager, uint32_t front, uint32_t top) {
    QEL_LOG_ONCE("sub_82117E10 AudioManager::SetListenerOrientation");
    ListenerSetOrientation(base, manager + am::kListener, front, top);
    return manager + am::kListener;
}

uint32_t ManagerSetListenerVelocity(uint8_t* base, uint32_t manager, uint32_t velocity) {
    QEL_LOG_ONCE("sub_82117E18 AudioManager::SetListenerVelocity");
    SetVector36(base, manager + am::kListener, velocity);
    return manager + am::kListener;
}

// `receiver` is the address of the manager's kBankOwner part, not of its start. Adding the
// difference of the two offsets leads straight to the engine without reading memory.
uint32_t ManagerGetEngine(uint8_t*, uint32_t receiver) {
    QEL_LOG_ONCE("sub_82117EA8 AudioManager::GetEngine");
    return receiver + (am::kEngine - am::kBankOwner);
}

// Only marks the pair: its holders and ready bytes stay as they were, and a second release changes
// nothing more.
void BankPairRelease(uint8_t* base, uint32_t pair) {
    QEL_LOG_ONCE("sub_82117760 BankPair::Release");
    PutByte(base, pair + pr::kReleased, 1);
}

uint32_t BankPairSoundBank(uint8_t* base, uint32_t pair) {
    QEL_LOG_ONCE("sub_82117770 BankPair::SoundBank");
    return Word(base, pair + pr::kSoundHolder);
}

// A pair counts as loading until both ready bytes are nonzero. Wave 1 with sound 0 answers 1; wave
// 0 answers 1 without reading the sound byte. The released mark plays no part.
uint32_t BankPairIsLoading(uint8_t* base, uint32_t pair) {
    QEL_LOG_ONCE("sub_82117670 BankPair::IsLoading");
    // The ready bytes are published by the archive's streaming thread.
    if (guest_publish::ReadPublishedByte(base, pair + pr::kWaveReady) == 0) return 1;
    return guest_publish::ReadPublishedByte(base, pair + pr::kSoundReady) == 0 ? 1 : 0;
}

bool ManagerReleaseBank(uint8_t* base, uint32_t manager, uint32_t slot, uint32_t& out) {
    QEL_LOG_ONCE("sub_82118190 AudioManager::ReleaseBank");
    uint32_t pair = 0;
    if (!SlotPair(base, ManagerSlots(manager), slot, pair)) return false;
    // An empty slot is a success too and answers the manager's address. The slot word is kept in
    // both cases, so releasing a bank does not make its slot empty.
    out = manager;
    if (pair != 0) {
        BankPairRelease(base, pair);
        out = pair;
    }
    return true;
}

bool ManagerIsBankLoading(uint8_t* base, uint32_t manager, uint32_t slot, uint32_t& out) {
    QEL_LOG_ONCE("sub_82118200 AudioManager::IsBankLoading");
    uint32_t pair = 0;
    if (!SlotPair(base, ManagerSlots(manager), slot, pair)) return false;
    // An answer of 0 covers a loaded pair and an empty slot alike; ManagerIsBankSlotEmpty tells
    // them apart.
    out = pair != 0 ? BankPairIsLoading(base, pair) : 0;
    return true;
}

bool ManagerIsBankSlotEmpty(uint8_t* base, uint32_t manager, uint32_t slot, uint32_t& out) {
    QEL_LOG_ONCE("sub_821182E0 AudioManager::IsBankSlotEmpty");
    uint32_t pair = 0;
    if (!SlotPair(base, ManagerSlots(manager), slot, pair)) return false;
    out = pair == 0 ? 1 : 0;
    return true;
}

bool ManagerGetSoundBank(uint8_t* base, uint32_t receiver, uint32_t slot, uint32_t& out) {
    QEL_LOG_ONCE("sub_82118400 AudioManager::GetSoundBank");
    uint32_t pair = 0;
    // Here the receiver lies kSoundOwner bytes into the manager, so that offset comes off before
    // the slots are looked up.
    if (!SlotPair(base, ManagerSlots(receiver - am::kSoundOwner), slot, pair)) return false;
    // An empty slot answers 0, as the translated function does, rather than
    // reading a pair at address 0.
    out = pair != 0 ? BankPairSoundBank(base, pair) : 0;
    return true;
}

// Raises the request byte and does nothing else; playback does not begin in this call.
void SoundStart(uint8_t* base, uint32_t sound) {
    QEL_LOG_ONCE("sub_821173F0 Sound::Start");
    PutByte(base, sound + snd::kStartRequested, 1);
}

void SoundSet3D(uint8_t* base, uint32_t sound, uint32_t flag) {
    QEL_LOG_ONCE("sub_82117568 Sound::Set3D");
    // `flag` is the guest address of a byte, which is copied as stored: a 2 stays 2 and is not
    // turned into 1.
    PutByte(base, sound + snd::k3D, base[flag]);
}

uint32_t SoundSetPosition(uint8_t* base, uint32_t sound, uint32_t position) {
    QEL_LOG_ONCE("sub_82117560 Sound::SetPosition");
    const uint32_t emitter = Word(base, sound + snd::kEmitter);
    // A sound without an emitter keeps no position (the translated function
    // leaves it too).
    if (emitter != 0) SetVector36(base, emitter, position);
    return emitter;
}

// ManagerIsCuePlaying passes the slot's address as `value`, so the sound's kBank word is matched
// with the slot's index, not with the address of a pair.
uint32_t SoundIsBank(uint8_t* base, uint32_t sound, uint32_t value) {
    QEL_LOG_ONCE("sub_821175B8 Sound::IsBank");
    return SoundWordIs(base, sound, snd::kBank, value);
}

uint32_t SoundIsCue(uint8_t* base, uint32_t sound, uint32_t value) {
    QEL_LOG_ONCE("sub_82117578 Sound::IsCue");
    return SoundWordIs(base, sound, snd::kCue, value);
}

uint32_t ManagerIsCuePlaying(uint8_t* base, uint32_t manager, uint32_t slot, uint32_t cue) {
    QEL_LOG_ONCE("sub_82118B58 AudioManager::IsCuePlaying");
    const uint32_t head = Word(base, manager + am::kOneShots + list::kHead);
    // The list is circular and its head node holds no sound. The walk starts after the head and
    // stops on returning to it, so an empty list, whose head links to itself, answers 0 at once.
    for (uint32_t node = Word(base, head + list::kNext); node != head; node = Word(base, node + list::kNext)) {
        const uint32_t sound = Word(base, node + list::kElement);
        // One sound must match both words; the right bank on one sound and the right cue on
        // another do not count.
        if (SoundIsBank(base, sound, slot) != 0 && SoundIsCue(base, sound, cue) != 0) return 1;
    }
    return 0;
}

void EmitterConstruct(uint8_t* base, uint32_t e) {
    QEL_LOG_ONCE("sub_8259C9B0 Emitter::Emitter");
    const uint32_t z = Word(base, ae::kZeroWord), o = Word(base, ae::kOneWord);
    Put(base, e + em::kCue, 0);
    // The emitter stores addresses of its own fields here and further down, so a plain copy of its
    // bytes to another place would still point into the first emitter.
    Put(base, e + em::kDescription, e + em::kCone);
    PutThree(base, e + em::kFront, z, z, o);
    PutThree(base, e + em::kTop, z, o, z);
    PutThree(base, e + em::kPosition, z, z, z);
    PutThree(base, e + em::kVelocity, z, z, z);
    Put(base, e + em::kChannelCount, 1);
    Put(base, e + em::kChannelRadius, z);
    Put(base, e + em::kAzimuths, e + em::kAzimuth);
    for (uint32_t c = 0; c < em::kCurveCount; ++c) Put(base, e + em::kCurves + 4 * c, 0);
    Put(base, e + em::kCurveScaler, o);
    Put(base, e + em::kDopplerScaler, o);
    // The kConeIsOne table picks One or Z for each cone word, so its entries must keep the order
    // of the words.
    for (uint32_t w = 0; w < em::kConeWords; ++w) Put(base, e + em::kCone + 4 * w, em::kConeIsOne[w] ? o : z);
    Put(base, e + em::kAzimuth, z);
    Put(base, e + em::kPair152, o);
    Put(base, e + em::kPair156, o);
    for (uint32_t i = 0; i < em::kRoutingCount; ++i) {
        // Each entry starts with its own index as a byte and has One at +4. Entry 2, for example,
        // holds byte 2; the three bytes between are not written.
        PutByte(base, e + em::kRouting + em::kRoutingStride * i, static_cast<uint8_t>(i));
        Put(base, e + em::kRouting + em::kRoutingStride * i + 4, o);
    }
    PutByte(base, e + em::kCount212, em::kRoutingCount);
    Put(base, e + em::kWord216, e + em::kRouting);
    PutByte(base, e + em::kByte220, 0);
    Put(base, e + em::kWord224, o);
    PutByte(base, e + em::kByte268, 1);
    // These words link the small records inside the emitter: kWord288 leads to kByte268 and
    // kWord272 to kByte220, while kWord296 leads to kByte276, kWord280 to kCount212 and kWord216
    // to the routing entries.
    Put(base, e + em::kWord272, e + em::kByte220);
    PutByte(base, e + em::kByte276, 0);
    Put(base, e + em::kWord280, e + em::kCount212);
    PutByte(base, e + em::kByte284, 1);
    Put(base, e + em::kWord288, e + em::kByte268);
    PutByte(base, e + em::kByte292, 1);
    Put(base, e + em::kWord296, e + em::kByte276);
}

void SoundBankHolderConstruct(uint8_t* base, uint32_t holder) {
    QEL_LOG_ONCE("sub_8259D3D8 SoundBankHolder::SoundBankHolder");
    PutThree(base, holder + ho::kData, 0, 0, 0);
}

void WaveBankHolderConstruct(uint8_t* base, uint32_t holder) {
    QEL_LOG_ONCE("sub_8259D418 WaveBankHolder::WaveBankHolder");
    PutThree(base, holder + ho::kData, 0, 0, 0);
    // The no-handle value has to be set here, because WaveBankHolderDestroy declines a holder
    // whose word is anything else.
    Put(base, holder + ho::kFileHandle, ho::kNoHandle);
}

bool WaveBankHolderDestroy(uint8_t* base, uint32_t holder, uint32_t& out) {
    QEL_LOG_ONCE("sub_8259D438 WaveBankHolder::~WaveBankHolder");
    // A holder that still has a file is declined, since nothing here closes one.
    if (Word(base, holder + ho::kFileHandle) != ho::kNoHandle) return false;
    out = ho::kNoHandle;
    return true;
}

bool WaveBankHolderDelete(uint8_t* base, uint32_t pointer, uint32_t& out) {
    QEL_LOG_ONCE("sub_82117AD8 WaveBankHolderDelete");
    return DeleteHeld(base, pointer, out, [base](uint32_t holder) {
        uint32_t destroyed = 0;
        // The destructor's own answer is dropped; only whether it accepted the holder matters to
        // the deletion.
        return WaveBankHolderDestroy(base, holder, destroyed);
    });
}

bool SoundBankHolderDelete(uint8_t* base, uint32_t pointer, uint32_t& out) {
    QEL_LOG_ONCE("sub_82117B30 SoundBankHolderDelete");
    // The sound holder's destructor is the title's empty function.
    return DeleteHeld(base, pointer, out, [](uint32_t) { return true; });
}

bool DelegateClone(uint8_t* base, uint32_t delegate, uint32_t& out) {
    QEL_LOG_ONCE("sub_82118720 DelegateClone");
    if (!memory::CrtHeapActive()) return false;
    // No value means the allocation was declined, while a value of 0 is a finished call that
    // answers 0 and copies nothing.
    const std::optional<uint32_t> block = memory::crt::OperatorNew(base, dg::kSize);
    if (!block) return false;
    out = *block;
    if (out != 0) {
        // The table word is set from the constant and not taken from the source. The object word
        // is copied as an address, so both delegates refer to the same object.
        Put(base, out + dg::kTable, dg::kClassTable);
        for (const uint32_t word : {dg::kObject, dg::kFunction, dg::kAdjustment})
            Put(base, out + word, Word(base, delegate + word));
    }
    return true;
}

uint32_t X3DAudioInitialize(uint8_t* base, uint32_t mask, double speed_of_sound, uint32_t instance) {
    QEL_LOG_ONCE("sub_82480710 X3DAudioInitialize");
    constexpr uint32_t kLowFrequency = 0x8;
    const uint32_t bits = static_cast<uint32_t>(__builtin_popcount(mask));
    uint32_t channels = bits;
    uint32_t low_frequency = 0xFFFFFFFFu;
    if ((mask & kLowFrequency) != 0) {
        // Counts the speakers in the three lower bits, which come before the low-frequency
        // channel, to get its index. Mask 0x3F gives 6 channels and index 3; mask 0x33 gives 4
        // channels and keeps 0xFFFFFFFF for none.
        low_frequency = static_cast<uint32_t>(__builtin_popcount(mask & 0x7u));
    } else if (mask == 0) {
        // An empty mask counts as one channel, where the bit count alone would give 0.
        channels = 1;
    }
    const uint32_t speed = ppc_ops::DoubleToSingleBits(ppc_ops::Frsp(speed_of_sound));
    Put(base, instance + 4, low_frequency);
    Put(base, instance + 8, speed);
    Put(base, instance + 0, channels);
    // The 1 is taken from the bit pattern, not from the number, which for a positive speed gives
    // the next smaller single: 343.0 is 0x43AB8000, so 0x43AB7FFF is stored.
    Put(base, instance + 12, speed - 1);
    return 0;
}

uint32_t AudioEngineStart3D(uint8_t* base, uint32_t engine) {
    QEL_LOG_ONCE("sub_8259CE10 AudioEngine::Start3D");
    X3DAudioInitialize(base, en::kSpeakerMask, ppc_ops::Lfs(base, ae::kSpeedOfSound), engine + en::kHandle);
    // The output word points at the gains inside the engine itself, so it holds only while the
    // engine stays at this address.
    Put(base, engine + en::kOutput, engine + en::kGains);
    Put(base, engine + en::kSourceChannels, 1);
    Put(base, engine + en::kDestinationChannels, en::kGainCount);
    // One source channel against kGainCount destinations needs kGainCount gains, and each starts
    // at the same constant.
    for (uint32_t g = 0; g < en::kGainCount; ++g) Put(base, engine + en::kGains + 4 * g, ae::kOneBits);
    return 0;
}

}  // namespace sound_cues
