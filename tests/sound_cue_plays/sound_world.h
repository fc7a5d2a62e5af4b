// A guest world for the sound plays: an audio manager made by its own
// creation and constructor (a three-slot bank vector, the one-shot and
// tracked lists, the id counter 1) over an owner whose registry and job
// service keep what they get, with the sound-owner interface's slots as
// fakes that answer the bank pairs whose state the test sets,
// a recording heap that poisons what it frees, and the cue engine as fakes:
// emitters whose cues the test moves from preparing to prepared and from
// playing to stopped. The manager's deletion of a sound is a host model of
// its rule (the cue destroyed, the emitter and the record freed).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "kivo/memory.h"
#include "kivo/ppc_context.h"
#include "records/sound_cues.h"
#include "support/course_archive.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

namespace sound_cue_plays_test {

namespace sc = sound_cues;
using test_support::physics::ConstantSet;

// Where the world lies.
inline constexpr uint32_t kManager = test_support::kScratch + 0x10000;
inline constexpr uint32_t kSlotStorage = test_support::kScratch + 0x11000;  // three words, then a canary
inline constexpr uint32_t kOwnerTable = test_support::kScratch + 0x12000;  // the owner's objects
inline constexpr uint32_t kPairs = test_support::kScratch + 0x13000;    // 0x100 per slot
inline constexpr uint32_t kHolders = test_support::kScratch + 0x14000;  // 0x20 per slot
inline constexpr uint32_t kHeapTop = test_support::kScratch + 0x7F0000;  // blocks are taken downwards
inline constexpr uint32_t kCues = test_support::kScratch + 0x800000;
inline constexpr uint32_t kCanary = 0xC0DEFACEu;
inline constexpr uint8_t kPoison = 0xDD;
inline constexpr uint32_t kSlotCount = 3;

// Fake guest code: the sound-owner interface's three slots, and the manager's
// owner: its registry's slots, its job service's add and its two services.
inline constexpr uint32_t kFakeCode = 0x825EB800u;
inline constexpr uint32_t kGetSoundBank = kFakeCode + 0x00;
inline constexpr uint32_t kGetEngine = kFakeCode + 0x10;
inline constexpr uint32_t kGetListener = kFakeCode + 0x20;
inline constexpr uint32_t kRegistrySlot = kFakeCode + 0x30;
inline constexpr uint32_t kJobsAdd = kFakeCode + 0x40;
inline constexpr uint32_t kOwnerRegistry = kFakeCode + 0x50;
inline constexpr uint32_t kOwnerJobs = kFakeCode + 0x60;
inline constexpr uint32_t kOwnerEngine = kFakeCode + 0x70;  // the sound-owner interface's engine entry
inline constexpr uint32_t kSlot23 = kFakeCode + 0x80;       // the primary interface's slot 23
inline constexpr uint32_t kStringCompare = 0x82296130u;     // the platform library's string comparison
inline constexpr uint32_t kFree = 0x825A9B58u;              // the guest's free
// The owner's objects and the settings name's text.
inline constexpr uint32_t kOwnerService = kOwnerTable;  // the game component's service interface
inline constexpr uint32_t kOwnerServiceTable = kOwnerTable + 0x20;
inline constexpr uint32_t kRegistry = kOwnerTable + 0x40;
inline constexpr uint32_t kRegistryTable = kOwnerTable + 0x60;
inline constexpr uint32_t kJobs = kOwnerTable + 0xA0;
inline constexpr uint32_t kJobsTable = kOwnerTable + 0xC0;
inline constexpr uint32_t kSettingsName = kOwnerTable + 0x100;
inline constexpr uint32_t kAllocateNodes = 0x82099C08u;  // PtrList::AllocateNodes
inline constexpr uint32_t kPhysicalViews = 0xA0000000u;  // the physical views begin here
inline constexpr uint32_t kEngineOffset = 16;
inline constexpr uint32_t kListenerOffset = 1456;

enum class Cue { kPreparing, kPrepared, kPlaying, kStopped };

struct SlotState {
    bool pair = false;        // the slot holds a bank pair
    bool loaded = false;      // both ready bytes set
    bool sound_bank = false;  // the pair's holder has a sound bank
};

inline SlotState Loaded() { return {true, true, true}; }
inline SlotState Loading() { return {true, false, false}; }
inline SlotState LoadedWithoutSoundBank() { return {true, true, false}; }
inline SlotState Empty() { return {}; }

struct Calc3D {
    uint32_t engine, emitter, listener;
};

class SoundWorld : public testing::Test {
protected:
    // kFakes: the cue engine, the emitters and the bank slots' answers are the
    // fakes below. kProgram: the program's own functions behind the manager
    // (its tables as the title holds them, the real emitters and bank pairs
    // over the silent platform), with the archive, the heap, the runtime's
    // physical memory and the owner at the edges.
    enum class Edges { kFakes, kProgram };
    explicit SoundWorld(ConstantSet set = ConstantSet::kPlausible, uint32_t manager = kManager,
                        uint32_t heap_top = kHeapTop, Edges edges = Edges::kFakes);

    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    uint8_t Byte(uint32_t address) const { return image_.Read<uint8_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    void SetByte(uint32_t address, uint8_t value) const { image_.Write<uint8_t>(address, value); }

    // A guest function run on a fresh context; r3 afterwards. Checks that the
    // stack pointer and the saved registers come back.
    uint32_t Run(PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0, uint32_t r6 = 0,
                 uint32_t r7 = 0, uint32_t r8 = 0);
    // A guest word (or three) holding the values: the operations take pointers.
    uint32_t Boxed(uint32_t value);
    uint32_t Vector(uint32_t x, uint32_t y, uint32_t z);

    void SetSlot(uint32_t slot, SlotState state);

    // The manager's plays and queries with boxed arguments.
    void PlaySound(uint32_t bank, uint32_t cue);
    void PlaySound3D(uint32_t bank, uint32_t cue, uint32_t position);
    int32_t CreateTracked(uint32_t bank, uint32_t cue);
    uint32_t IsCuePlaying(uint32_t bank, uint32_t cue);
    void StopCue(uint32_t bank, uint32_t cue);
    void StopBank(uint32_t bank);
    // The manager's update as far as the one-shot sounds go: Sound::Update on
    // every one-shot sound in list order, then the removal of the finished.
    void Update();

    // The sounds of a list in node order, with the list's links checked.
    std::vector<uint32_t> Sounds(uint32_t list_offset) const;
    std::vector<uint32_t> OneShots() const { return Sounds(sc::manager::kOneShots); }
    std::vector<uint32_t> Tracked() const { return Sounds(sc::manager::kTracked); }
    uint32_t EmitterOf(uint32_t sound) const { return Word(sound + sc::sound::kEmitter); }
    uint32_t CueOf(uint32_t sound) const;  // the emitter's cue, 0 without one

    // The cue engine's side: every cue in `from` moves to `to`.
    void MoveCues(Cue from, Cue to);
    Cue StateOf(uint32_t cue) const { return cues_.at(cue); }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    const uint32_t manager_;

    // Controls.
    std::set<uint32_t> failing_sizes_;   // operator new of these sizes answers 0
    std::set<uint16_t> missing_cues_;    // cue indexes the sound banks do not have
    Cue prepared_as_ = Cue::kPreparing;  // the state of a fresh cue

    // Records.
    std::map<uint32_t, uint32_t> blocks_;  // live heap block -> size
    std::vector<uint32_t> news_;           // every operator new's size
    std::set<uint32_t> freed_;
    std::map<uint32_t, Cue> cues_;         // live cues
    std::vector<uint32_t> played_;         // emitters, per Emitter::Play
    std::vector<uint32_t> stopped_;        // emitters, per Emitter::Stop
    std::vector<uint32_t> destroyed_;      // cues, per Emitter::DestroyCue with a cue
    std::vector<Calc3D> calcs_;
    std::vector<uint32_t> deleted_;        // sounds, per SoundDelete of a non-zero word
    std::vector<uint16_t> prepared_indexes_;  // per Emitter::Prepare

    std::unique_ptr<test_support::course::CourseArchive> archive_;  // kProgram

private:
    void BindProgramEdges();
    void Release(PPCContext& ctx, uint8_t* base);

    std::unique_ptr<kivo::memory::Memory> memory_;  // kProgram
    std::map<uint32_t, SlotState> slots_;
    std::map<uint32_t, uint32_t> placed_;  // size -> where the next block of that size goes, off the records
    uint32_t registrations_ = 0;           // the registry's calls
    std::vector<uint32_t> jobs_;           // the jobs the job service took
    uint32_t heap_next_;
    uint32_t cue_next_ = kCues;
    uint32_t box_next_ = test_support::kScratch + 0x16000;
};

}  // namespace sound_cue_plays_test
