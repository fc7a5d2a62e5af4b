/*
 * Builds the guest world in which the audio manager's functions run and gives the tests helpers to
 * start them and read back what they left. The constructor writes the constants, fills the lookup
 * table and then binds fakes for the heap, the pointer list, the owner's services and the engine
 * wrapper. Run starts a function from the current context; the fakes it reaches append to a shared
 * log and to record vectors, which the tests compare afterwards. Heap and scratch addresses only
 * move forward, so a block keeps its own address after it has been freed.
 */
#include "audio_fixture.h"

#include <algorithm>

#include "kivo/guest_execution.h"
#include "records/audio_manager.h"
#include "support/ptr_list_fakes.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(820A6A00)  // FileStream::FileStream
QEL_TEST_STAND_IN(820A6AB8)  // FileStream::Open
QEL_TEST_STAND_IN(820A6A40)  // FileStream::~FileStream
QEL_TEST_STAND_IN(8258C718)  // File::Close
QEL_TEST_STAND_IN(8258E098)  // EngineMemory::AllocPhysical
QEL_TEST_STAND_IN(8258E410)  // EngineMemory::Free
QEL_TEST_STAND_IN(821063B0)  // Sounds::PlayByName

namespace audio_manager_test {

namespace am = audio_manager;
namespace fn = audio_manager::fn;

namespace {

// A list node from the guest heap (the fake's operator new).
uint32_t NewNode(PPCContext& ctx, uint8_t* base) {
    // The allocation runs on a copy of the context, so the caller's registers, above all r3,
    // survive it.
    PPCContext call = ctx;
    // A node is 12 bytes: the link to the next one at +0 and the element at +8, as ListElements
    // reads them.
    call.r3 = 12;
    sub_825A6880(call, base);
    return static_cast<uint32_t>(call.r3);
}

}  // namespace

AudioTest::AudioTest(ConstantSet set) : set_(set) {
    test_support::physics::WriteTitleConstants(image_, set);
    // Neighbours reached by address (the bank slots' queries, a sound's
    // deletion) answer as the program's lookup table gives them, unless a
    // test binds a fake there.
    kivo::runtime::BuildLookupTable(image_.base(), qel::kImageInfo);
    // Takes the size in r3 and answers the block's address there. The fakes are bound after the
    // table is built, so that they can take the place of the program's entries.
    fakes_.BindBody(fn::kOperatorNew, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t size = static_cast<uint32_t>(ctx.r3);
        // A size listed here fails with 0 whenever it is asked for, and the attempt is not
        // recorded as an allocation.
        if (std::find(failing_sizes_.begin(), failing_sizes_.end(), size) != failing_sizes_.end()) {
            ctx.r3 = 0;
            return;
        }
        uint32_t block = next_block_;
        // A test can choose the address for one size. The choice is used up by the first
        // allocation of that size; later ones come from the running heap again.
        if (auto placed = placed_.find(size); placed != placed_.end()) {
            block = placed->second;
            placed_.erase(placed);
        } else {
            // Keeps blocks on 16-byte boundaries with at least 16 unused bytes between them: size
            // 24 advances by 48 and size 16 by 32.
            next_block_ += (size + 31) & ~15u;
        }
        allocations_.emplace_back(block, size);
        for (uint32_t i = 0; i < size; ++i) Write<uint8_t>(block + i, 0xCD);  // the heap hands out dirty blocks
        ctx.r3 = block;
    });
    // The two ways of freeing are kept in separate lists, so a test can see which one was used.
    // Neither returns the block to the heap.
    fakes_.BindBody(fn::kFree, [this](PPCContext& ctx, uint8_t*) { freed_.push_back(static_cast<uint32_t>(ctx.r3)); });
    fakes_.BindBody(fn::kOperatorDelete,
                [this](PPCContext& ctx, uint8_t*) { deleted_.push_back(static_cast<uint32_t>(ctx.r3)); });

    // The manager's functions that its walks reach through their addresses.
    image_.PlaceInLookupTable(fn::kDeleteSound, &sub_82118610);

    // The list's construction and insertion, whose node allocation is native only.
    fakes_.BindBody(fn::kPtrListConstruct, &test_support::PtrListConstruct<&NewNode>);
    fakes_.BindBody(0x82095958u, &test_support::PtrListInsert<&NewNode>);

    // The owner: slot 1 the registry, slot 2 the job service, slot 3 an answer.
    std::vector<uint32_t> registry(9);
    // Slots 1 to 4 register and 5 to 8 unregister; slot 0 stays 0. The handlers have no name,
    // because they write their own log line with slot and key.
    for (uint32_t slot = 1; slot <= 8; ++slot) {
        registry[slot] = Handler("", [this, slot](PPCContext& ctx, uint8_t*) {
            const uint32_t key = Read<uint32_t>(static_cast<uint32_t>(ctx.r4));
            if (slot <= 4) {
                // The four words are copied at the time of the call, so later changes to the
                // guest's memory do not alter the record.
                const uint32_t d = static_cast<uint32_t>(ctx.r5);
                registrations_.push_back(
                    {slot, key, Read<uint32_t>(d), Read<uint32_t>(d + 4), Read<uint32_t>(d + 8), Read<uint32_t>(d + 12)});
                log_.push_back("registry." + std::to_string(slot) + " " + std::to_string(key));
            } else {
                unregistrations_.emplace_back(slot, key);
                log_.push_back("registry." + std::to_string(slot) + " " + std::to_string(key));
            }
        });
    }
    registry_ = Object(registry);
    // A job is just noted with its two arguments and is not run.
    jobs_ = Object({0, Handler("jobs.add", [this](PPCContext& ctx, uint8_t*) {
                        queued_jobs_.emplace_back(static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5));
                    })});
    // The answers are read when the slot is called, so a test can change slot 3's answer between
    // two runs.
    owner_ = Object({0, Handler("owner.registry", [this](PPCContext& ctx, uint8_t*) { ctx.r3 = registry_; }),
                     Handler("owner.jobs", [this](PPCContext& ctx, uint8_t*) { ctx.r3 = jobs_; }),
                     Handler("owner.3", [this](PPCContext& ctx, uint8_t*) { ctx.r3 = owner_slot3_answer_; })});

    // The engine wrapper, the listener and the bank slots.
    const std::pair<uint32_t, const char*> quiet[] = {
        {fn::kEngineStart3D, "engine.Start3D"},
        {fn::kEngineDoWork, "engine.DoWork"},
        {fn::kEngineSetCategoryVolume, "engine.SetCategoryVolume"},
        {fn::kEnginePauseCategory, "engine.PauseCategory"},
        {fn::kEngineResumeCategory, "engine.ResumeCategory"},
        {fn::kEngineInit, "engine.Init"},
        {fn::kEngineDestroy, "engine.Destroy"},
        {fn::kListenerConstruct, "Listener::Listener"},
        {fn::kListenerSetOrientation, "Listener::SetOrientation"},
        {fn::kListenerSetPosition, "Listener::SetPosition"},
        {fn::kListenerSetWord52, "Listener::SetWord52"},
        {fn::kSetVector36, "SetVector36"},
        {fn::kReleaseIdleBanks, "ReleaseIdleBanks"},
        {fn::kDeleteAllBanks, "DeleteAllBanks"},
        {fn::kEmitterDestroyCue, "Emitter::DestroyCue"},
    };
    // These have a name and no behaviour: the call is logged and r3 stays as it came in, so a
    // faked constructor answers its own object.
    for (const auto& [address, name] : quiet) Fake(address, name);
    // The engine record lies inside the manager, so subtracting its offset gives the manager. The
    // word is read during the call and shows what the job's delegate held when the output started.
    Fake(fn::kEngineStartOutput, "engine.StartOutput", [this](PPCContext& ctx, uint8_t*) {
        delegate_object_at_output_ = Read<uint32_t>(static_cast<uint32_t>(ctx.r3) - am::kEngine + am::kJob + 28);
    });
    Fake(fn::kEngineGetCategory, "engine.GetCategory", [this](PPCContext& ctx, uint8_t*) { ctx.r3 = category_answer_; });
    // Emitter::IsPlaying: 1 unless the emitter is in finished_emitters_.
    Fake(fn::kEmitterIsPlaying, "", [this](PPCContext& ctx, uint8_t*) {
        const uint32_t emitter = static_cast<uint32_t>(ctx.r3);
        log_.push_back("Emitter::IsPlaying");
        // The comparison with end() is true for an emitter that is not listed, which gives the 1.
        ctx.r3 = std::find(finished_emitters_.begin(), finished_emitters_.end(), emitter) == finished_emitters_.end();
    });
    Fake(fn::kSoundUpdate, "", [this](PPCContext& ctx, uint8_t*) {
        // Logged as a distance from the heap's start, so the expected text does not contain
        // absolute addresses.
        log_.push_back("Sound::Update " + std::to_string(static_cast<uint32_t>(ctx.r3) - kHeapStart));
    });
    // BankSlotVector::Construct(vector, count, pointer to the fill): count words of the fill.
    Fake(fn::kSlotVectorConstruct, "BankSlotVector::Construct", [this](PPCContext& ctx, uint8_t*) {
        const uint32_t vector = static_cast<uint32_t>(ctx.r3), count = static_cast<uint32_t>(ctx.r4);
        // The fill value is passed by address, as the pointer in r5.
        const uint32_t fill = Read<uint32_t>(static_cast<uint32_t>(ctx.r5));
        slot_fill_ = fill;
        const uint32_t block = next_block_;
        next_block_ += (4 * count + 31) & ~15u;
        allocations_.emplace_back(block, 4 * count);
        for (uint32_t i = 0; i < count; ++i) Write<uint32_t>(block + 4 * i, fill);
        // First, end and end of storage. With a count of 3 the end is block + 12, and no spare
        // capacity is left.
        Write<uint32_t>(vector + 4, block);
        Write<uint32_t>(vector + 8, block + 4 * count);
        Write<uint32_t>(vector + 12, block + 4 * count);
    });
}

// Rounds up to 16 bytes, so 4 takes 16 and 20 takes 32. Nothing is given back.
uint32_t AudioTest::Scratch(uint32_t size) {
    const uint32_t at = next_scratch_;
    next_scratch_ += (size + 15) & ~15u;
    return at;
}

// For the guest functions that take a value through a pointer.
uint32_t AudioTest::WordHolding(uint32_t value) {
    const uint32_t at = Scratch(4);
    Write<uint32_t>(at, value);
    return at;
}

void AudioTest::Fake(uint32_t address, std::string name, std::function<void(PPCContext&, uint8_t*)> behaviour) {
    fakes_.Bind(address, [this, name, behaviour](PPCContext& ctx, uint8_t* base) {
        // Logged before the behaviour runs, so the entry stands ahead of those from calls made
        // inside it.
        if (!name.empty()) log_.push_back(name);
        if (!behaviour) return;
        PPCContext* outer = current_;
        // A behaviour may call Run, which copies current_. Pointing it at this call's context
        // makes the nested function use the stack from here on, not the frames of the callers
        // still in progress. The old value goes back afterwards, so fakes can nest.
        current_ = &ctx;
        behaviour(ctx, base);
        current_ = outer;
    });
}

uint32_t AudioTest::Handler(std::string name, std::function<void(PPCContext&, uint8_t*)> behaviour) {
    // Moves on first, so each handler gets an address of its own.
    next_fake_ += 16;
    Fake(next_fake_, std::move(name), std::move(behaviour));
    return next_fake_;
}

uint32_t AudioTest::Object(const std::vector<uint32_t>& slots) {
    // The extra four bytes give even an empty slot list a table of its own.
    const uint32_t table = Scratch(4 * static_cast<uint32_t>(slots.size()) + 4);
    for (uint32_t i = 0; i < slots.size(); ++i) Write<uint32_t>(table + 4 * i, slots[i]);
    const uint32_t object = Scratch(64);
    Write<uint32_t>(object, table);
    return object;
}

PPCContext AudioTest::Run(PPCFunc* function, uint64_t r3, uint64_t r4, uint64_t r5, uint64_t r6, uint64_t r7,
                          uint64_t r8) {
    // A copy, so that a run does not change the context that the next one starts from.
    PPCContext copy = *current_;
    copy.r3 = r3;
    copy.r4 = r4;
    copy.r5 = r5;
    copy.r6 = r6;
    copy.r7 = r7;
    copy.r8 = r8;
    // The non-volatile registers hold markers (doublewords, so that a half
    // overwritten shows) and must come back as they went in.
    for (int n = 14; n < 32; ++n) copy.gpr(n) = 0xA5A50000'5A5A0000ull + static_cast<uint64_t>(n);
    // Taken after arguments and markers are set, so it is exactly what the function receives.
    const PPCContext before = copy;
    function(copy, base());
    EXPECT_EQ(copy.r1, before.r1) << "a translated function leaves r1 as it found it";
    for (int n = 14; n < 32; ++n) EXPECT_EQ(copy.gpr(n), before.gpr(n)) << "r" << n << " is kept";
    return copy;
}

uint32_t AudioTest::NewManager(const std::string& name) {
    image_.WriteText(kSettingsName, name);
    const uint32_t manager = static_cast<uint32_t>(Run(&sub_82119B38, owner_, kSettingsName, WordHolding(3)).r3);
    // For tests in which the creation succeeds; a 0 is reported as a failure here.
    EXPECT_NE(manager, 0u);
    return manager;
}

std::vector<uint32_t> AudioTest::Slots(uint32_t manager) const {
    std::vector<uint32_t> slots;
    // The end is exclusive, so an empty vector gives no slots.
    for (uint32_t at = Read<uint32_t>(manager + am::kSlotsFirst); at < Read<uint32_t>(manager + am::kSlotsEnd); at += 4)
        slots.push_back(Read<uint32_t>(at));
    return slots;
}

std::vector<uint32_t> AudioTest::ListElements(uint32_t list) const {
    std::vector<uint32_t> elements;
    const uint32_t head = Read<uint32_t>(list + am::kListHead);
    // The list is a ring that closes at its head node, which carries no element; an empty list's
    // head points to itself. The limit of 1000 ends the walk if a damaged link never leads back.
    for (uint32_t node = Read<uint32_t>(head); node != head && elements.size() < 1000; node = Read<uint32_t>(node))
        elements.push_back(Read<uint32_t>(node + 8));
    return elements;
}

uint32_t AudioTest::AddOneShot(uint32_t manager, uint32_t emitter) {
    // Allocated through the guest's operator new, so the sound counts as a heap block. Size 24
    // must not be set to fail, or the emitter would be written near address 0. Apart from the
    // emitter its bytes stay at 0xCD.
    const uint32_t sound = static_cast<uint32_t>(Run(&sub_825A6880, 24).r3);
    Write<uint32_t>(sound + am::sound::kEmitter, emitter);
    Run(&sub_82095958, manager + am::kOneShots, Read<uint32_t>(manager + am::kOneShots + am::kListHead),
        WordHolding(sound));
    return sound;
}

bool AudioTest::Allocated(uint32_t block) const {
    // Matches the start of a block, not an address inside it. Freeing removes no entry, so the
    // answer is whether the block was ever handed out.
    return std::any_of(allocations_.begin(), allocations_.end(), [block](const auto& a) { return a.first == block; });
}

}  // namespace audio_manager_test
