#include "sound_world.h"

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/audio_manager.h"
#include "records/game_systems.h"
#include "support/audio_manager_tables.h"
#include "support/ptr_list_fakes.h"
#include "support/short_string_body.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(825A6880)
QEL_TEST_STAND_IN(825A70E8)
QEL_TEST_STAND_IN(825A9B58)  // free
QEL_TEST_STAND_IN(820A0678)  // Archive::ResourceSize
QEL_TEST_STAND_IN(8209DE48)  // Archive::ResourceById
QEL_TEST_STAND_IN(82296130)  // the platform's string comparison (translated), answered unequal

namespace sound_cue_plays_test {

namespace {
uint32_t R(const PPCContext& ctx, int n) { return static_cast<uint32_t>(ctx.gpr(n)); }
uint32_t Rounded(uint32_t size) { return (size + 3) & ~3u; }
}  // namespace

SoundWorld::SoundWorld(ConstantSet set, uint32_t manager, uint32_t heap_top, Edges edges)
    : manager_(manager), heap_next_(heap_top) {
    test_support::physics::WriteTitleConstants(image_, set);
    // The manager's constructor reaches its neighbours (the listener, the slot
    // vector, the engine wrapper's starts) by address, as the program does;
    // the fakes below take the addresses they are bound at.
    kivo::runtime::BuildLookupTable(image_.base(), qel::kImageInfo);

    // The heap: blocks taken downwards from the top, so that the first ends
    // at the top; a freed block is poisoned.
    fakes_.BindBody(sc::fn::kOperatorNew, [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t size = R(ctx, 3);
        if (const auto placed = placed_.find(size); placed != placed_.end()) {
            ctx.r3 = placed->second;
            placed_.erase(placed);
            return;
        }
        news_.push_back(size);
        if (failing_sizes_.count(size)) {
            ctx.r3 = 0;
            return;
        }
        heap_next_ -= Rounded(size);
        const uint32_t block = heap_next_;
        for (uint32_t at = 0; at < size; ++at) base[static_cast<uint32_t>(block + at)] = 0xAB;
        blocks_[block] = size;
        ctx.r3 = block;
    });
    fakes_.BindBody(sc::fn::kOperatorDelete, [this](PPCContext& ctx, uint8_t* base) { Release(ctx, base); });

    // The manager, made by AudioManager::Create with the count 3: its record
    // at manager_ and its slot storage at kSlotStorage (a canary after its
    // three words); the list heads come from the heap. Its owner's registry
    // and job service take the handlers and the settings job and keep them.
    // The names the game's string keeps in place; at the top of the window,
    // where the string's native takes no object, the title's short-string
    // construction stands in.
    placed_ = {{audio_manager::kSize, manager_}, {4 * kSlotCount, kSlotStorage}};
    if (manager_ >= kPhysicalViews) {
        fakes_.BindBody(audio_manager::fn::kStringConstruct, &test_support::ConstructShortString);
        fakes_.BindBody(audio_manager::fn::kStringTidy, &test_support::ReleaseShortString);
    }
    fakes_.BindBody(kAllocateNodes, &test_support::AllocateNodesThroughOperatorNew);
    for (uint32_t slot = 1; slot <= 8; ++slot) SetWord(kRegistryTable + 4 * slot, kRegistrySlot);
    SetWord(kRegistry, kRegistryTable);
    SetWord(kJobsTable + 4 * audio_manager::owner::kJobsSlotAdd, kJobsAdd);
    SetWord(kJobs, kJobsTable);
    SetWord(kOwnerServiceTable + 4 * audio_manager::owner::kSlotRegistry, kOwnerRegistry);
    SetWord(kOwnerServiceTable + 4 * audio_manager::owner::kSlotJobs, kOwnerJobs);
    SetWord(kOwnerService, kOwnerServiceTable);
    fakes_.Bind(kRegistrySlot, [this](PPCContext&, uint8_t*) { ++registrations_; });
    fakes_.Bind(kJobsAdd, [this](PPCContext& ctx, uint8_t*) { jobs_.push_back(R(ctx, 4)); });
    fakes_.Bind(kOwnerRegistry, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kRegistry; });
    fakes_.Bind(kOwnerJobs, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kJobs; });
    image_.WriteText(kSettingsName, "audio");
    EXPECT_EQ(Run(&sub_82119B38, kOwnerService, kSettingsName, Boxed(kSlotCount)), manager_);
    EXPECT_TRUE(placed_.empty()) << "the record and the slot storage came from the heap";
    EXPECT_EQ(registrations_, 4u);
    EXPECT_EQ(jobs_, std::vector<uint32_t>{manager_ + audio_manager::kJob});
    EXPECT_EQ(Word(manager_ + sc::manager::kSoundOwner), audio_manager::kSoundOwnerTable);
    EXPECT_EQ(Word(manager_ + sc::manager::kSlotsFirst), kSlotStorage);
    EXPECT_EQ(Word(manager_ + sc::manager::kSlotsEnd), kSlotStorage + 4 * kSlotCount);
    EXPECT_EQ(Word(manager_ + sc::manager::kNextId), 1u);
    if (edges == Edges::kProgram) {
        BindProgramEdges();
        news_.clear();
        return;
    }
    // The sound-owner interface's table, title data: its slots are the fakes below.
    SetWord(audio_manager::kSoundOwnerTable + 4 * sc::owner::kSlotSoundBank, kGetSoundBank);
    SetWord(audio_manager::kSoundOwnerTable + 4 * sc::owner::kSlotEngine, kGetEngine);
    SetWord(audio_manager::kSoundOwnerTable + 4 * sc::owner::kSlotListener, kGetListener);
    for (uint32_t s = 0; s < kSlotCount; ++s) SetSlot(s, Empty());
    SetWord(kSlotStorage + 4 * kSlotCount, kCanary);
    news_.clear();

    // The owner's slots: the slot's holder (0 for an empty slot or an index
    // outside the three), the engine wrapper and the listener in the manager.
    fakes_.Bind(kGetSoundBank, [this](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(R(ctx, 3), manager_ + sc::manager::kSoundOwner);
        const uint32_t slot = Word(R(ctx, 4));
        ctx.r3 = slot < kSlotCount && slots_[slot].pair ? kHolders + 0x20 * slot : 0;
    });
    fakes_.Bind(kGetEngine, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = R(ctx, 3) - sc::manager::kSoundOwner + kEngineOffset;
    });
    fakes_.Bind(kGetListener, [](PPCContext& ctx, uint8_t*) {
        ctx.r3 = R(ctx, 3) - sc::manager::kSoundOwner + kListenerOffset;
    });
    fakes_.Bind(sc::fn::kIsBankLoaded, [this](PPCContext& ctx, uint8_t*) {
        EXPECT_EQ(R(ctx, 3), manager_);
        const uint32_t slot = Word(R(ctx, 4));
        ctx.r3 = slot < kSlotCount && slots_[slot].pair && slots_[slot].loaded ? 1 : 0;
    });

    // The emitter and the cue engine.
    fakes_.Bind(sc::fn::kEmitterConstruct, [this](PPCContext& ctx, uint8_t*) {
        for (uint32_t at = 0; at < sc::emitter::kSize; at += 4) SetWord(R(ctx, 3) + at, 0);
    });
    fakes_.Bind(sc::fn::kEmitterPrepare, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t emitter = R(ctx, 3);
        const uint32_t holder = R(ctx, 4);
        const uint16_t index = image_.Read<uint16_t>(R(ctx, 5));
        prepared_indexes_.push_back(index);
        ctx.r3 = 0;
        if (Word(holder + 8) == 0 || Word(emitter + sc::emitter::kCue) != 0) return;
        if (missing_cues_.count(index)) return;
        const uint32_t cue = cue_next_;
        cue_next_ += 16;
        cues_[cue] = prepared_as_;
        SetWord(emitter + sc::emitter::kCue, cue);
        ctx.r3 = 1;
    });
    auto cue_of = [this](const PPCContext& ctx) { return Word(R(ctx, 3) + sc::emitter::kCue); };
    fakes_.Bind(sc::fn::kEmitterIsPrepared, [this, cue_of](PPCContext& ctx, uint8_t*) {
        const uint32_t cue = cue_of(ctx);
        ctx.r3 = cue != 0 && cues_.at(cue) == Cue::kPrepared ? 1 : 0;
    });
    fakes_.Bind(sc::fn::kEmitterIsPlaying, [this, cue_of](PPCContext& ctx, uint8_t*) {
        const uint32_t cue = cue_of(ctx);
        ctx.r3 = cue == 0 || cues_.at(cue) != Cue::kStopped ? 1 : 0;
    });
    fakes_.Bind(sc::fn::kEmitterPlay, [this, cue_of](PPCContext& ctx, uint8_t*) {
        played_.push_back(R(ctx, 3));
        const uint32_t cue = cue_of(ctx);
        if (cue != 0) cues_.at(cue) = Cue::kPlaying;
    });
    fakes_.Bind(sc::fn::kEmitterStop, [this, cue_of](PPCContext& ctx, uint8_t*) {
        stopped_.push_back(R(ctx, 3));
        const uint32_t cue = cue_of(ctx);
        if (cue != 0) cues_.at(cue) = Cue::kStopped;
    });
    fakes_.Bind(sc::fn::kEmitterDestroyCue, [this, cue_of](PPCContext& ctx, uint8_t*) {
        const uint32_t cue = cue_of(ctx);
        if (cue == 0) return;
        destroyed_.push_back(cue);
        cues_.erase(cue);
        SetWord(R(ctx, 3) + sc::emitter::kCue, 0);
    });
    fakes_.Bind(sc::fn::kSetVector36, [this](PPCContext& ctx, uint8_t*) {
        for (uint32_t k = 0; k < 3; ++k) SetWord(R(ctx, 3) + 36 + 4 * k, Word(R(ctx, 4) + 4 * k));
    });
    fakes_.Bind(sc::fn::kCalculate3D, [this](PPCContext& ctx, uint8_t*) {
        calcs_.push_back({R(ctx, 3), R(ctx, 4), R(ctx, 5)});
    });

    // SoundDelete: for a word holding a sound, the sound's cue destroyed,
    // its emitter and the record freed, and the word cleared.
    fakes_.Bind(sc::fn::kSoundDelete, [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t word = R(ctx, 3);
        const uint32_t sound = Word(word);
        if (sound == 0) return;
        deleted_.push_back(sound);
        const uint32_t emitter = Word(sound + sc::sound::kEmitter);
        PPCContext inner = ctx;
        if (emitter != 0) {
            inner.r3 = emitter;
            guest::CallUnbuilt(inner, base, 0, sc::fn::kEmitterDestroyCue);
            inner.r3 = emitter;
            sub_825A70E8(inner, base);
        }
        inner.r3 = sound;
        sub_825A70E8(inner, base);
        SetWord(word, 0);
    });
}

// A block given back (operator delete, or the guest's free): recorded,
// poisoned and off the live blocks.
void SoundWorld::Release(PPCContext& ctx, uint8_t* base) {
    const uint32_t block = R(ctx, 3);
    freed_.insert(block);
    const auto found = blocks_.find(block);
    ASSERT_NE(found, blocks_.end()) << "a free of a block the heap never gave: 0x" << std::hex << block;
    for (uint32_t at = 0; at < found->second; ++at) base[static_cast<uint32_t>(block + at)] = kPoison;
    blocks_.erase(found);
}

// The program's own functions behind the manager: its interface tables as the
// title holds them, the runtime's physical memory, the archive's resources
// (the fall-back bank pair's, delivered at once), the platform's string
// comparison answering that no two names are equal, and the guest's free,
// which gives back a pair's sound bank data, over the heap above.
void SoundWorld::BindProgramEdges() {
    test_support::LayOutAudioManagerTables(image_, kOwnerEngine, kSlot23);
    memory_ = kivo::memory::Memory::CreateOver(image_.base());
    archive_ = std::make_unique<test_support::course::CourseArchive>(fakes_, image_);
    archive_->Add(game_core::named_sounds::kCueANotFound, {std::vector<uint8_t>(0x1800, 0x5A)});
    archive_->Add(game_core::named_sounds::kCueBNotFound, {std::vector<uint8_t>(0x120, 0x5B)});
    fakes_.BindBody(kStringCompare, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
    fakes_.Bind(kSlot23);
    fakes_.BindBody(kFree, [this](PPCContext& ctx, uint8_t* base) { Release(ctx, base); });
}

uint32_t SoundWorld::Run(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5, uint32_t r6, uint32_t r7,
                         uint32_t r8) {
    PPCContext ctx = test_support::MakeContext();
    for (int n = 14; n < 32; ++n) ctx.gpr(n) = 0x5A5A0000u + n;
    const PPCContext before = ctx;
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    ctx.r7 = r7;
    ctx.r8 = r8;
    function(ctx, image_.base());
    EXPECT_EQ(ctx.r1, before.r1) << "the frame is given back";
    for (int n = 14; n < 32; ++n) EXPECT_EQ(ctx.gpr(n), before.gpr(n)) << "r" << n << " is kept";
    return R(ctx, 3);
}

uint32_t SoundWorld::Boxed(uint32_t value) {
    const uint32_t at = box_next_;
    box_next_ += 4;
    SetWord(at, value);
    return at;
}

uint32_t SoundWorld::Vector(uint32_t x, uint32_t y, uint32_t z) {
    const uint32_t at = Boxed(x);
    Boxed(y);
    Boxed(z);
    return at;
}

void SoundWorld::SetSlot(uint32_t slot, SlotState state) {
    slots_[slot] = state;
    SetWord(kSlotStorage + 4 * slot, state.pair ? kPairs + 0x100 * slot : 0);
    SetWord(kHolders + 0x20 * slot + 8, state.sound_bank ? 0x5B000000u + slot : 0);
}

void SoundWorld::PlaySound(uint32_t bank, uint32_t cue) {
    Run(&sub_82119638, manager_, Boxed(bank), Boxed(cue), Boxed(0x3F000000u));
}

void SoundWorld::PlaySound3D(uint32_t bank, uint32_t cue, uint32_t position) {
    Run(&sub_82119608, manager_, Boxed(bank), Boxed(cue), position, Boxed(0x3F000000u));
}

int32_t SoundWorld::CreateTracked(uint32_t bank, uint32_t cue) {
    return static_cast<int32_t>(Run(&sub_82119690, manager_, Boxed(bank), Boxed(cue)));
}

uint32_t SoundWorld::IsCuePlaying(uint32_t bank, uint32_t cue) {
    return Run(&sub_82118B58, manager_, Boxed(bank), Boxed(cue));
}

void SoundWorld::StopCue(uint32_t bank, uint32_t cue) { Run(&sub_82118A90, manager_, Boxed(bank), Boxed(cue)); }

void SoundWorld::StopBank(uint32_t bank) { Run(&sub_821189F0, manager_, Boxed(bank)); }

void SoundWorld::Update() {
    for (uint32_t sound : OneShots()) Run(&sub_82117438, sound);
    Run(&sub_82118C18, manager_);
}

std::vector<uint32_t> SoundWorld::Sounds(uint32_t list_offset) const {
    const uint32_t list = manager_ + list_offset;
    const uint32_t head = Word(list + sc::list::kHead);
    std::vector<uint32_t> sounds;
    uint32_t previous = head;
    for (uint32_t node = Word(head + sc::list::kNext); node != head; node = Word(node + sc::list::kNext)) {
        EXPECT_EQ(Word(node + sc::list::kPrevious), previous) << "the links agree";
        sounds.push_back(Word(node + sc::list::kElement));
        previous = node;
        if (sounds.size() > 100000) {
            ADD_FAILURE() << "the list does not come back to its head";
            break;
        }
    }
    EXPECT_EQ(Word(head + sc::list::kPrevious), previous) << "the head's previous is the last node";
    EXPECT_EQ(Word(list + sc::list::kCount), sounds.size()) << "the count";
    return sounds;
}

uint32_t SoundWorld::CueOf(uint32_t sound) const {
    const uint32_t emitter = EmitterOf(sound);
    return emitter == 0 ? 0 : Word(emitter + sc::emitter::kCue);
}

void SoundWorld::MoveCues(Cue from, Cue to) {
    for (auto& [cue, state] : cues_) {
        if (state == from) state = to;
    }
}

}  // namespace sound_cue_plays_test
