/*
 * Wires up guest memory and fake callees so that the bank functions can run by themselves, then
 * runs them and hands back r3. The constructor does the wiring: the fakes take arguments from r3
 * upwards and answer in r3, as PowerPC calls do. The fakes and the tests share the fixture's
 * members. Controls are read at the moment of a call, so a test can change them after
 * construction, while records collect what was called for later checks. Load puts its arguments
 * into guest memory first, because the function it runs takes pointers.
 */
#include "bank_fixture.h"

#include <cstring>
#include <span>

#include "game_data/archive_layout.h"
#include "game_data/orphan_reads.h"
#include "qel_pch.h"
#include "support/stand_in.h"

// The last three addresses get their bodies by number in the constructor below.
QEL_TEST_STAND_IN(820A0678)
QEL_TEST_STAND_IN(8209DE48)
QEL_TEST_STAND_IN(825A6880)
QEL_TEST_STAND_IN(825A9B58)
QEL_TEST_STAND_IN(822964C8)
QEL_TEST_STAND_IN(822965C8)
QEL_TEST_STAND_IN(825931D0)
QEL_TEST_STAND_IN(82091328)
QEL_TEST_STAND_IN(82592670)
QEL_TEST_STAND_IN(825926E8)
QEL_TEST_STAND_IN(8209DB20)

namespace bank_pairs_test {

namespace {
// Registers are 64 bits wide and guest addresses 32, so the upper half is dropped.
uint32_t R(const PPCContext& ctx, int n) { return static_cast<uint32_t>(ctx.gpr(n)); }
}  // namespace

// Most fakes capture this, so they must not be called after the fixture is gone.
BankWorld::BankWorld(CourseArchive::Delivery delivery) {
    archive_ = std::make_unique<CourseArchive>(fakes_, image_, delivery);
    // The archive's request slots, all free, its lock, and its cancel: a
    // ticket the test marks started cannot be withdrawn.
    namespace ar = game_data::archive;
    // This state lives outside the fixture, so it is cleared here and again in the destructor;
    // otherwise one test's leftovers would reach the next.
    game_data::orphan_reads::Clear();
    for (uint32_t n = 0; n < ar::kSlotCount; ++n) SetWord(ar::SlotAddress(n) + ar::kTicket, ar::kFreeTicket);
    fakes_.BindBody(0x82592670u);
    fakes_.BindBody(0x825926E8u);
    // A ticket is recorded even when the cancel is refused: with 7 in started_, the answer is 0
    // and 7 still lands in cancelled_.
    fakes_.BindBody(0x8209DB20u, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t ticket = R(ctx, 3);
        cancelled_.push_back(ticket);
        ctx.r3 = started_.count(ticket) ? 0u : 1u;
    });
    // Callbacks travel as guest addresses, so each needs a host function in the lookup table. The
    // last branch has no test of its own: a fifth address added to the list would silently get
    // sub_82117878.
    for (uint32_t callback : {bp::fn::kOnWaveBankLoaded, bp::fn::kOnSoundBankLoaded, bp::fn::kOnFixedWaveBankLoaded,
                              bp::fn::kOnFixedSoundBankLoaded}) {
        PPCFunc* function = callback == bp::fn::kOnWaveBankLoaded        ? &sub_82117778
                            : callback == bp::fn::kOnSoundBankLoaded      ? &sub_821177D0
                            : callback == bp::fn::kOnFixedWaveBankLoaded  ? &sub_82117828
                                                                          : &sub_82117878;
        image_.PlaceInLookupTable(callback, function);
    }
    // The manager: its bank-owner interface (slot 3 the engine lookup) and
    // its three empty slots.
    SetWord(kManager + bp::manager::kOwnerInterface, kOwnerTable);
    SetWord(kOwnerTable + 4 * bp::fn::kGetEngineSlot, kGetEngine);
    SetWord(kManager + bp::manager::kSlotsFirst, kSlotStorage);
    // Last and end are both first + 12, so the vector holds three words and has no spare room. The
    // canary sits right behind the third slot, where a write to a fourth would show.
    SetWord(kManager + bp::manager::kSlotsLast, kSlotStorage + 12);
    SetWord(kManager + bp::manager::kSlotsEnd, kSlotStorage + 12);
    for (uint32_t s = 0; s < 3; ++s) SetWord(kSlotStorage + 4 * s, 0);
    SetWord(kSlotStorage + 12, kCanary);
    // Here r3 is the interface's address inside the manager, not the manager's own, so adding 12
    // gives manager + 16.
    fakes_.Bind(kGetEngine, [](PPCContext& ctx, uint8_t*) { ctx.r3 = R(ctx, 3) + 12; });
    // Slot 2's blocks with a canary after each.
    SetWord(bp::kFixedWaveBlockWord, kFixedWave);
    SetWord(bp::kFixedSoundBlockWord, kFixedSound);
    SetWord(kFixedWave + bp::kFixedWaveBytes, kCanary);
    SetWord(kFixedSound + bp::kFixedSoundBytes, kCanary);

    // The heap: a bump area; a freed block is poisoned.
    fakes_.BindBody(bp::fn::kOperatorNew, [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t size = R(ctx, 3);
        // Recorded before the failure check, so refused requests also appear in heap_sizes_.
        heap_sizes_.push_back(size);
        if (failing_sizes_.count(size)) {
            ctx.r3 = 0;
            return;
        }
        uint32_t block = heap_next_;
        // A pair placed at top_pair_ does not move heap_next_, so a second pair would get the same
        // address.
        if (size == bp::pair::kBytes && top_pair_ != 0) {
            block = top_pair_;
        } else {
            // Sizes round up to 16: 20 bytes take 32, and 112 stay 112.
            heap_next_ += (size + 15) & ~15u;
        }
        // The 0xAB fill makes a field that the guest code forgets to set show up as nonzero.
        for (uint32_t at = 0; at < size; ++at) base[static_cast<uint32_t>(block + at)] = 0xAB;
        blocks_[block] = size;
        ctx.r3 = block;
    });
    // Every address is noted, even 0 or an unknown one, but just known heap blocks are poisoned.
    // The entry stays in blocks_ and the memory is not handed out again, so late reads keep
    // finding the poison.
    fakes_.BindBody(bp::fn::kFree, [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t block = R(ctx, 3);
        freed_.insert(block);
        const auto found = blocks_.find(block);
        if (found == blocks_.end()) return;
        for (uint32_t at = 0; at < found->second; ++at) base[static_cast<uint32_t>(block + at)] = kPoison;
    });
    fakes_.BindBody(bp::fn::kXPhysicalAlloc, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t block = physical_next_;
        // Blocks advance in 4096-byte steps: 512 bytes take 4096, and 3 MB stays as it is. The
        // requested alignment is recorded but does not affect the address.
        physical_next_ += (R(ctx, 3) + 0xFFF) & ~0xFFFu;
        physical_.push_back({R(ctx, 3), R(ctx, 4), R(ctx, 5), R(ctx, 6), block});
        ctx.r3 = block;
    });
    fakes_.BindBody(bp::fn::kXPhysicalFree,
                    [this](PPCContext& ctx, uint8_t*) { physical_freed_.insert(R(ctx, 3)); });

    // The guest string: built from a text (in place up to 15 characters),
    // released with its heap buffer.
    fakes_.BindBody(bp::fn::kStringFromText, [this](PPCContext& ctx, uint8_t* base) {
        const uint32_t str = R(ctx, 3);
        std::string text;
        for (uint32_t at = R(ctx, 4); base[at] != 0; ++at) text.push_back(static_cast<char>(base[at]));
        const uint32_t length = static_cast<uint32_t>(text.size());
        uint32_t data = str + bp::string::kText;
        uint32_t capacity = 15;
        // Fifteen characters and the terminator fill the 16 bytes in place. Sixteen need 17 bytes,
        // so (16 + 16) & ~15 takes 32 from the heap, and the text's first word becomes a pointer.
        // This buffer is not added to heap_sizes_, which keeps that list to operator new calls.
        if (length > 15) {
            data = heap_next_;
            heap_next_ += (length + 16) & ~15u;
            blocks_[data] = length + 1;
            SetWord(str + bp::string::kText, data);
            capacity = length;
        }
        std::memcpy(base + data, text.c_str(), length + 1);
        SetWord(str + bp::string::kLength, length);
        SetWord(str + bp::string::kCapacity, capacity);
    });
    fakes_.BindBody(bp::fn::kStringTidy, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t str = R(ctx, 3);
        // A capacity of 16 or more is what marks the first word as a pointer. Resetting it to 15
        // makes a second release harmless.
        if (Word(str + bp::string::kCapacity) >= 16) freed_.insert(Word(str + bp::string::kText));
        SetWord(str + bp::string::kCapacity, 15);
        SetWord(str + bp::string::kLength, 0);
    });

    // The holders.
    fakes_.Bind(bp::fn::kWaveHolderConstruct, [this](PPCContext& ctx, uint8_t*) {
        const uint32_t h = R(ctx, 3);
        SetWord(h + 0, 0);
        SetWord(h + 4, 0);
        SetWord(h + 8, 0);
        SetWord(h + 12, 0xFFFFFFFFu);
    });
    fakes_.Bind(bp::fn::kSoundHolderConstruct, [this](PPCContext& ctx, uint8_t*) {
        for (uint32_t at = 0; at < 12; at += 4) SetWord(R(ctx, 3) + at, 0);
    });
    // r3 is the address of the word that holds the pointer, not the pointer itself. The word is
    // zeroed afterwards, so deleting again does nothing.
    for (uint32_t deleter : {bp::fn::kWaveHolderDelete, bp::fn::kSoundHolderDelete}) {
        fakes_.Bind(deleter, [this](PPCContext& ctx, uint8_t* base) {
            const uint32_t word = R(ctx, 3);
            const uint32_t held = Word(word);
            if (held == 0) return;
            freed_.insert(held);
            const auto found = blocks_.find(held);
            if (found != blocks_.end()) {
                for (uint32_t at = 0; at < found->second; ++at) base[held + at] = kPoison;
            }
            SetWord(word, 0);
        });
    }

    // The engine's bank creations: a fake XACT bank in the holder's +8.
    auto make_bank = [this](uint32_t holder) {
        if (!engine_makes_banks_) return;
        const uint32_t bank = next_bank_;
        next_bank_ += 16;
        SetWord(bank, kBankTable);
        SetWord(holder + bp::holder::kBank, bank);
    };
    for (uint32_t create : {bp::fn::kCreateWaveBank, bp::fn::kCreateSoundBank}) {
        // Data and size are stored even when no bank is made, so a failed creation still leaves
        // them in the holder.
        fakes_.Bind(create, [this, make_bank](PPCContext& ctx, uint8_t*) {
            SetWord(R(ctx, 4) + bp::holder::kData, R(ctx, 5));
            SetWord(R(ctx, 4) + bp::holder::kSize, R(ctx, 6));
            make_bank(R(ctx, 4));
        });
    }
    for (uint32_t create : {bp::fn::kCreateHeldWaveBank, bp::fn::kCreateHeldSoundBank}) {
        // Here r5 is the size, and the holder's data word is left as it was.
        fakes_.Bind(create, [this, make_bank](PPCContext& ctx, uint8_t*) {
            SetWord(R(ctx, 4) + bp::holder::kSize, R(ctx, 5));
            make_bank(R(ctx, 4));
        });
    }
    // Wave and sound banks share one table, so these three indexes must differ or a later entry
    // would replace an earlier one.
    SetWord(kBankTable + 4 * bp::xact::kWaveBankDestroy, kWaveDestroy);
    SetWord(kBankTable + 4 * bp::xact::kSoundBankDestroy, kSoundDestroy);
    SetWord(kBankTable + 4 * bp::xact::kSoundBankState, kSoundState);
    for (uint32_t destroy : {kWaveDestroy, kSoundDestroy}) {
        fakes_.Bind(destroy, [this](PPCContext& ctx, uint8_t*) { destroyed_banks_.push_back(R(ctx, 3)); });
    }
    fakes_.Bind(bp::fn::kHolderGetCueIndex, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = cue_answer_; });
    fakes_.Bind(kSoundState, [this](PPCContext& ctx, uint8_t*) {
        // The state word is written whatever the status, so a test can pair a failing status with
        // any state.
        SetWord(R(ctx, 4), state_word_);
        ctx.r3 = static_cast<uint32_t>(state_status_);
    });
}

BankWorld::~BankWorld() { game_data::orphan_reads::Clear(); }

// Fills in the slot record without queueing a read in archive_; n must be below the slot count.
void BankWorld::PutRequest(uint32_t n, uint32_t ticket, uint32_t user, uint32_t destination) const {
    namespace ar = game_data::archive;
    const uint32_t slot = ar::SlotAddress(n);
    SetWord(slot + ar::kTicket, ticket);
    SetWord(slot + ar::kFlags, ar::kBaseFlags | ar::kHasCallback);
    SetWord(slot + ar::kUser, user);
    SetWord(slot + ar::kDestination, destination);
}

uint32_t BankWorld::Run(PPCFunc* function, uint32_t r3, uint32_t r4, uint32_t r5, uint32_t r6, uint32_t r7,
                        uint32_t r8) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = r3;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.r6 = r6;
    ctx.r7 = r7;
    ctx.r8 = r8;
    // r24 gets 0x4444444444444444 and r31 0xBBBBBBBBBBBBBBBB. Distinct values expose swapped
    // registers, and the set upper halves expose a save of just 32 bits.
    for (int n = 24; n < 32; ++n) ctx.gpr(n) = 0x1111111111111111ull * static_cast<uint64_t>(n - 20);
    const uint64_t r1 = ctx.r1;
    function(ctx, image_.base());
    EXPECT_EQ(ctx.r1, r1);
    for (int n = 24; n < 32; ++n) EXPECT_EQ(ctx.gpr(n), 0x1111111111111111ull * static_cast<uint64_t>(n - 20)) << n;
    return static_cast<uint32_t>(ctx.r3);
}

uint32_t BankWorld::Text(const std::string& text) {
    const uint32_t at = next_text_;
    image_.WriteBytes(at, std::span(reinterpret_cast<const uint8_t*>(text.c_str()), text.size() + 1));
    // Room includes the terminator: 15 characters take 16 bytes, 16 take 32. Boxed draws on the
    // same area, so texts and words never overlap.
    next_text_ += static_cast<uint32_t>(text.size() + 16) & ~15u;
    return at;
}

uint32_t BankWorld::Boxed(uint32_t value) {
    const uint32_t at = next_text_;
    SetWord(at, value);
    next_text_ += 16;
    return at;
}

void BankWorld::Load(uint32_t slot, const std::string& name, uint8_t no_wave, uint32_t wave_id,
                     uint32_t sound_id) {
    // The flag is a single byte at the lowest address. On the big-endian guest a boxed word 1
    // would have its 1 in the fourth byte, so the first byte is set separately.
    const uint32_t flag = Boxed(0);
    SetByte(flag, no_wave);
    Run(&sub_821180B8, kManager, Boxed(slot), Text(name), flag, Boxed(wave_id), Boxed(sound_id));
}

void BankWorld::AddBanks(uint32_t wave_size, uint32_t sound_size, uint32_t wave_id, uint32_t sound_id) {
    test_support::course::CourseFile wave, sound;
    // Wave bytes run from 0x40 to 0x7C and sound bytes from 0x90 to 0xB4, so a byte tells which
    // bank it came from and neither looks like the poison 0xDD. The periods 61 and 37 make a copy
    // shifted by 16 or 4096 bytes visible.
    for (uint32_t i = 0; i < wave_size; ++i) wave.bytes.push_back(static_cast<uint8_t>(0x40 + i % 61));
    for (uint32_t i = 0; i < sound_size; ++i) sound.bytes.push_back(static_cast<uint8_t>(0x90 + i % 37));
    archive_->Add(wave_id, wave);
    archive_->Add(sound_id, sound);
}

}  // namespace bank_pairs_test
