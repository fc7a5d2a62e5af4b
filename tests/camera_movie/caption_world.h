// A race camera's caption record in a guest image with the title's caption
// and package tables: recording fakes for the movie table and the movie
// (one event each), the resource package and the texture's level
// description, and an archive of the test's own behind Archive::ResourceById
// and Archive::Cancel, whose request slots the orphaning reads and whose
// completions the test delivers (or, for an orphaned ticket, drops, as the
// archive does). A host model written from the caption's rules logs the
// events and keeps the record's words the same calls must give.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game_data/archive_layout.h"
#include "game_data/orphan_reads.h"
#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/camera_movie.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/title_constants.h"

PPC_FUNC(sub_82211848);  // CameraMovie::Init
PPC_FUNC(sub_822118E0);  // CameraMovie::Request
PPC_FUNC(sub_82211AB0);  // CameraMovie::Start
PPC_FUNC(sub_82211A28);  // RaceMenus::StopNamedInMovie (frame pacing's override)
PPC_FUNC(sub_82211980);  // CameraMovie::Release

namespace camera_movie_test {

using test_support::physics::ConstantSet;
namespace cm = camera_movie;
namespace ce = camera_movie::callee;
namespace pt = camera_movie::part;
namespace ar = game_data::archive;
namespace cw = test_support::physics::camera_movie_words;

// The caption record as a member of a camera object in scratch memory, and
// where its last word ends at 2^32.
inline constexpr uint32_t kRecord = test_support::kScratch + 0x12000u + 10760u;
// 2^32 does not fit in 32 bits, so the subtraction runs in 64 bits and the result is narrowed. The
// record's words end exactly at the top of the address space, so an address computed past the last
// word would wrap to 0.
inline constexpr uint32_t kTopRecord = static_cast<uint32_t>(0x100000000ull - cm::kRecordBytes);
// A slot is 8 bytes and its first word is the movie's address, with 0 for a movie that is not
// loaded.
inline constexpr uint32_t kSlots = test_support::kScratch + 0x4000;  // the movie table's slots
inline constexpr uint32_t kDefaultSlot = 0x826C5CDCu;
inline constexpr uint32_t kStaging = 0x4A000000u, kPackageBytes = 0x1234u;
inline constexpr uint32_t kSemaphoreAcquire = 0x82592670u, kSemaphoreRelease = 0x825926E8u;
inline constexpr uint32_t kCancel = 0x8209DB20u;
// The word at offset k starts as kSeed + k in both the guest record and the model, so a word
// written by one side alone, or at the wrong offset, differs in the comparison.
inline constexpr uint32_t kSeed = 0xC3000000u;
// Every PlayNamed keeps the movie busy for this many updates.
inline constexpr uint32_t kBusyUpdates = 3;

// Movies lie 0x10000 apart so that an id can be recovered from an address. Movie 2 is at
// 0x51020000, its slot table at 0x51020100, and its original picture for slot 3 is 0x51021030.
inline constexpr uint32_t MovieOf(uint32_t id) { return 0x51000000u + 0x10000u * id; }
inline constexpr uint32_t SlotsOf(uint32_t id) { return MovieOf(id) + 0x100; }
inline constexpr uint32_t OriginalPicture(uint32_t id, uint32_t slot) { return MovieOf(id) + 0x1000 + 0x10 * slot; }
inline constexpr uint32_t Texture(uint32_t i) { return 0x4B000000u + 0x100u * i; }
inline constexpr uint32_t Width(uint32_t i) { return 640 + 16 * i; }
inline constexpr uint32_t Height(uint32_t i) { return 96 + 8 * i; }

// The host model of one record.
class CaptionModel {
public:
    CaptionModel(uint32_t record, ConstantSet set) : record_(record), scrambled_(set == ConstantSet::kScrambled) {
        for (uint32_t k = 0; k < cm::kRecordBytes; k += 4) words_[k] = kSeed + k;
    }

    // Asks read_ whether a read is pending, not the record's state word, which holds just the seed
    // pattern before the first Init. Withdraw need not set the part up again, as InitPackage
    // follows in any case.
    void Init(std::vector<std::string>& e) {
        if (read_.queued && !read_.orphaned) Withdraw(e, false);
        W(cm::kMovieId) = 0, W(cm::kEntry) = cm::kNoEntry, W(cm::kState) = cm::kReady;
        W(cm::kAnimation) = 0, W(cm::kResource) = 0;
        InitPackage(e);
    }
    // `ticket` is the caller's counter and must run in step with the fixture's next_ticket_, or
    // the "cancel" events will name different tickets. It advances for a package entry alone,
    // since other entries queue no read.
    void Request(std::vector<std::string>& e, uint32_t entry, uint32_t package, uint32_t& ticket) {
        if (entry == cm::kNoEntry) {
            if (Outstanding()) Withdraw(e, false);
            W(cm::kState) = cm::kOff;
            return;
        }
        if ((W(cm::kState) & cm::kReady) == 0) return;
        // This has to come before the entry and state are overwritten, because Outstanding judges
        // the old request by those two words.
        if (Outstanding()) Withdraw(e, true);
        W(cm::kEntry) = entry;
        W(cm::kState) |= cm::kLoading;
        W(cm::kMovieId) = cw::EntryMovie(entry, scrambled_);
        W(cm::kAnimation) = cw::EntryAnimation(entry, scrambled_);
        W(cm::kResource) = cw::EntryResource(entry, scrambled_);
        e.push_back(fmt::format("load {} {}", W(cm::kMovieId), W(cm::kResource)));
        in_table_.insert(W(cm::kMovieId));
        if (entry == cm::kPackageEntry) {
            e.push_back(fmt::format("read {}", cw::PackageId(package, scrambled_)));
            // The new read replaces the old one, even an orphaned one still in flight, so the
            // model follows the newest ticket alone.
            read_ = Read{ticket++, false, true};
        }
    }
    // The archive delivers the outstanding read (its callback, unless the
    // read was withdrawn or orphaned).
    void Complete(std::vector<std::string>& e) {
        // An orphaned read is still queued, so it is used up here without an event and without
        // touching the record.
        if (!read_.queued) return;
        read_.queued = false;
        if (read_.orphaned) return;
        ++completions_;
        e.push_back(fmt::format("pkgload {:08X} {}", kStaging, kPackageBytes));
        W(pt::kHolder) = kStaging;
        for (uint32_t i = 0; i < 2; ++i) {
            e.push_back(fmt::format("at {}", i));
            e.push_back(fmt::format("desc {:08X}", Texture(i)));
            const uint32_t picture = i == 0 ? pt::kPicture0 : pt::kPicture1;
            W(picture) = Texture(i), W(picture + 4) = Width(i), W(picture + 8) = Height(i);
        }
        // Start waits for this flag on a package entry, and Withdraw takes it as the sign that a
        // package is there to release.
        W(pt::kFlags) |= cm::flags::kPictures;
    }
    // `file_loaded` must equal the fixture's file_loaded_ at the same call. A package entry
    // ignores it and logs no "isloaded", since its readiness is the record's own picture flag.
    void Start(std::vector<std::string>& e, bool file_loaded) {
        if ((W(cm::kState) & cm::kLoading) == 0) return;
        const bool package = W(cm::kEntry) == cm::kPackageEntry;
        bool ready;
        if (package) {
            ready = (W(pt::kFlags) & cm::flags::kPictures) != 0;
        } else {
            e.push_back(fmt::format("isloaded {}", W(cm::kMovieId)));
            ready = file_loaded;
        }
        if (!ready) return;
        const uint32_t movie = Find(e);
        if (package) {
            // Each original picture is saved before its slot is pointed into the record. In the
            // other order Release would put back the record's own address and the movie would keep
            // a pointer to a released picture.
            W(pt::kSaved0) = Slot(movie, 3);
            Slot(movie, 3) = record_ + pt::kPicture0;
            W(pt::kSaved1) = Slot(movie, 4);
            Slot(movie, 4) = record_ + pt::kPicture1;
        }
        e.push_back(fmt::format("play {:08X} {}", movie, W(cm::kAnimation)));
        busy_ = kBusyUpdates;
        // With the loading bit gone a second Start does nothing, and Outstanding turns false, so a
        // later Request no longer withdraws anything.
        W(cm::kState) = (W(cm::kState) & ~cm::kLoading) | cm::kPlaying;
    }
    // After a play, three calls find the movie busy and log just "find" and "update" (busy_ goes
    // 3, 2, 1, 0). The fourth also logs "stopnamed" and sets the idle bit. The playing bit stays
    // set, so further calls log all three events again.
    void StopNamedInMovie(std::vector<std::string>& e) {
        if ((W(cm::kState) & cm::kPlaying) == 0) return;
        const uint32_t movie = Find(e);
        e.push_back(fmt::format("update {:08X}", movie));
        const bool busy = busy_ > 0;
        if (busy) --busy_;
        if (busy) return;
        e.push_back(fmt::format("stopnamed {:08X} {}", movie, W(cm::kMovieId)));
        W(cm::kState) |= cm::kIdle;
    }
    // The "find" is logged whatever the state. A playing caption is stopped and unloaded. One
    // still loading is not unloaded, so its movie stays in the table, and a package read is
    // withdrawn.
    void Release(std::vector<std::string>& e) {
        const uint32_t movie = Find(e);
        if ((W(cm::kState) & cm::kPlaying) != 0) {
            e.push_back(fmt::format("stopall {:08X}", movie));
            if (W(cm::kEntry) == cm::kPackageEntry) {
                // The movie gets its own pictures back before the package is released, so its
                // slots do not point at pictures whose textures are gone.
                Slot(movie, 3) = W(pt::kSaved0);
                Slot(movie, 4) = W(pt::kSaved1);
                ReleasePackage(e);
            }
            e.push_back(fmt::format("unload {}", W(cm::kMovieId)));
            in_table_.erase(W(cm::kMovieId));
        } else if (Outstanding()) {
            Withdraw(e, false);
        }
        W(cm::kMovieId) = 0, W(cm::kEntry) = cm::kNoEntry, W(cm::kState) = cm::kOff;
        W(cm::kAnimation) = 0, W(cm::kResource) = 0;
    }

    // The read's state as the archive holds it: started (its callback
    // would run at completion unless orphaned).
    void StartRead() { read_.started = true; }

    // at() throws for an offset that is not one of the record's words, where operator[] would
    // quietly add a zero.
    uint32_t Word(uint32_t offset) const { return words_.at(offset); }
    // Picture slot `slot` of a movie (its original picture until swapped).
    uint32_t& Slot(uint32_t movie, uint32_t slot) {
        // Slots are filled on first use with the values SetUp writes to the guest image. For movie
        // 0x51020000 the id comes out as 2, so slot 3 starts as 0x51021030.
        auto [it, fresh] = slots_[movie].try_emplace(slot, 0u);
        if (fresh) it->second = OriginalPicture((movie - MovieOf(0)) / 0x10000u, slot);
        return it->second;
    }
    uint32_t completions() const { return completions_; }
    uint32_t ticket() const { return read_.ticket; }

private:
    // `queued` lasts until the read is delivered or withdrawn. An orphaned read stays queued,
    // because the archive still has to complete it.
    struct Read {
        uint32_t ticket = 0;
        bool started = false, queued = false, orphaned = false;
    };
    uint32_t& W(uint32_t offset) { return words_[offset]; }
    // Remains true after the callback has run, since Start is what clears the loading bit. That is
    // why Withdraw checks the read and the package separately.
    bool Outstanding() const {
        return (words_.at(cm::kState) & cm::kLoading) != 0 && words_.at(cm::kEntry) == cm::kPackageEntry;
    }
    uint32_t Find(std::vector<std::string>& e) {
        const uint32_t id = W(cm::kMovieId);
        e.push_back(fmt::format("find {}", id));
        return in_table_.contains(id) ? MovieOf(id) : 0u;
    }
    void InitPackage(std::vector<std::string>& e) {
        W(pt::kMark) = cm::kNoEntry;
        e.push_back("construct");
        for (uint32_t k = 0; k < 24; k += 4) W(pt::kHolder + k) = 0;
        W(pt::kFlags) = cm::flags::kConstructed;
        W(pt::kSaved0) = W(pt::kSaved1) = 0;
        W(pt::kSlot0) = 3, W(pt::kSlot1) = 4;
    }
    // The flags are assigned whole, not masked, and the slot numbers set by InitPackage are left
    // as they are.
    void ReleasePackage(std::vector<std::string>& e) {
        W(pt::kMark) = cm::kNoEntry;
        e.push_back("pkgrelease");
        W(pt::kHolder) = 0;
        W(pt::kFlags) = cm::flags::kReleased;
        W(pt::kSaved0) = W(pt::kSaved1) = 0;
    }
    // The outstanding read withdrawn (queued) or orphaned (started); a
    // package whose callback has run released; `reinit` sets the part up.
    void Withdraw(std::vector<std::string>& e, bool reinit) {
        // Three cases meet here. An unstarted ticket 40 logs "cancel 40" and is gone. A started
        // one logs the same but stays queued as orphaned, and Complete drops it later. A delivered
        // one logs no cancel, and its package is released below. A read already orphaned is not
        // cancelled twice.
        if (read_.queued && !read_.orphaned) {
            e.push_back(fmt::format("cancel {}", read_.ticket));
            if (read_.started) read_.orphaned = true;
            else read_.queued = false;
        }
        if ((W(pt::kFlags) & cm::flags::kPictures) != 0) ReleasePackage(e);
        if (reinit) InitPackage(e);
    }

    uint32_t record_;
    bool scrambled_;
    std::map<uint32_t, uint32_t> words_;
    std::map<uint32_t, std::map<uint32_t, uint32_t>> slots_;
    std::set<uint32_t> in_table_;
    Read read_;
    uint32_t busy_ = 0, completions_ = 0;
};

// The fakes append the same strings as CaptionModel, so a test makes the same calls on both sides
// and compares Take() with the model's list, then the record's words with Word(). Place must come
// before the calls when the record is not at kRecord, as several fakes check their arguments
// against record_.
class CaptionWorld : public testing::TestWithParam<ConstantSet> {
protected:
    void SetUp() override {
        test_support::physics::WriteTitleConstants(image_, GetParam());
        kivo::runtime::BuildLookupTable(image_.base(), qel::kImageInfo);
        // The orphan list is not part of the image and outlives a test, while tickets restart at
        // 40 in each one. A leftover orphan would make a new test's read 40 be dropped, so the
        // list is cleared here and in TearDown.
        game_data::orphan_reads::Clear();
        for (uint32_t n = 0; n < ar::kSlotCount; ++n) SetWord(ar::SlotAddress(n) + ar::kTicket, ar::kFreeTicket);
        SetWord(cm::kDestinationWord, kStaging);
        // The semaphores are bound without a body and log nothing, so locking does not show among
        // the compared events.
        fakes_.BindBody(kSemaphoreAcquire);
        fakes_.BindBody(kSemaphoreRelease);
        // Answers 0 just for a read that has started, whose slot stays in place for Complete. An
        // unstarted read is freed and a ticket with no slot needs nothing, so both answer 1.
        fakes_.BindBody(kCancel, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t ticket = R(ctx, 3);
            events_.push_back(fmt::format("cancel {}", ticket));
            const uint32_t slot = SlotOf(ticket);
            if (slot != 0 && !started_.contains(ticket)) {
                SetWord(slot + ar::kTicket, ar::kFreeTicket);
                ctx.r3 = 1;
            } else {
                ctx.r3 = slot == 0 ? 1 : 0;
            }
        });
        fakes_.Bind(ce::kResourceById, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(R(ctx, 4), kStaging);
            EXPECT_EQ(R(ctx, 5), cm::fn::kOnPackageLoaded);
            EXPECT_EQ(R(ctx, 7), 0u);
            EXPECT_EQ(R(ctx, 8), 0u);
            // r6 is the address of the part's mark word, so taking kMark off gives the record's
            // base.
            EXPECT_EQ(Word(R(ctx, 6) - pt::kMark + pt::kFlags) & cm::flags::kRequesting, cm::flags::kRequesting)
                << "bit 4 is set while the request runs";
            events_.push_back(fmt::format("read {}", R(ctx, 3)));
            // Ticket 40 goes to slot 5, 41 to 6 and 42 to 0. Ticket 47 would land on 40's slot
            // again, so no more than seven consecutive tickets may be in flight together.
            const uint32_t slot = ar::SlotAddress(next_ticket_ % 7);
            SetWord(slot + ar::kTicket, next_ticket_);
            SetWord(slot + ar::kFlags, ar::kBaseFlags | ar::kHasCallback);
            SetWord(slot + ar::kDestination, R(ctx, 4));
            SetWord(slot + ar::kUser, R(ctx, 6));
            SetWord(slot + ar::kCallback, R(ctx, 5));
            ctx.r3 = next_ticket_++;
        });
        fakes_.Bind(ce::kMoviesLoad, [this](PPCContext& ctx, uint8_t*) {
            events_.push_back(fmt::format("load {} {}", R(ctx, 3), R(ctx, 4)));
            // The movie can be found as soon as the load is asked for. Whether its file has
            // arrived is answered separately, from file_loaded_.
            SetWord(kSlots + 8 * R(ctx, 3), MovieOf(R(ctx, 3)));
        });
        fakes_.Bind(ce::kMoviesIsLoaded, [this](PPCContext& ctx, uint8_t*) {
            events_.push_back(fmt::format("isloaded {}", R(ctx, 3)));
            ctx.r3 = file_loaded_ ? 1 : 0;
        });
        fakes_.Bind(ce::kMoviesFind, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(R(ctx, 3), ce::kMovieTable);
            // r4 points to the id and does not hold it. The answer is the address of a slot, not
            // of the movie, with the default slot standing for a movie that is not loaded.
            const uint32_t id = Word(R(ctx, 4));
            events_.push_back(fmt::format("find {}", id));
            ctx.r3 = Word(kSlots + 8 * id) != 0 ? kSlots + 8 * id : kDefaultSlot;
        });
        fakes_.Bind(ce::kMoviesUnload, [this](PPCContext& ctx, uint8_t*) {
            events_.push_back(fmt::format("unload {}", R(ctx, 3)));
            SetWord(kSlots + 8 * R(ctx, 3), 0);
        });
        fakes_.Bind(ce::kPlayNamed, [this](PPCContext& ctx, uint8_t*) {
            for (int r = 5; r <= 8; ++r) EXPECT_EQ(ctx.gpr(r), 0u) << "r" << r;
            events_.push_back(fmt::format("play {:08X} {}", R(ctx, 3), R(ctx, 4)));
            busy_ = kBusyUpdates;
        });
        fakes_.Bind(ce::kUpdate, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(R(ctx, 4), 0u);
            events_.push_back(fmt::format("update {:08X}", R(ctx, 3)));
            // The answer is taken before the count goes down, as in the model, so three updates
            // after a play answer 1 and the fourth answers 0.
            ctx.r3 = busy_ > 0 ? 1 : 0;
            if (busy_ > 0) --busy_;
        });
        fakes_.Bind(ce::kStopNamed, [this](PPCContext& ctx, uint8_t*) {
            events_.push_back(fmt::format("stopnamed {:08X} {}", R(ctx, 3), R(ctx, 4)));
        });
        fakes_.Bind(ce::kStopAll, [this](PPCContext& ctx, uint8_t*) {
            events_.push_back(fmt::format("stopall {:08X}", R(ctx, 3)));
        });
        fakes_.Bind(ce::kPackageConstruct, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(R(ctx, 3), record_ + pt::kHolder);
            events_.push_back("construct");
            for (uint32_t k = 0; k < 24; k += 4) SetWord(R(ctx, 3) + k, 0);
        });
        fakes_.Bind(ce::kPackageLoad, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(R(ctx, 3), record_ + pt::kHolder);
            EXPECT_EQ(Word(record_ + pt::kFlags) & cm::flags::kCompleting, cm::flags::kCompleting);
            events_.push_back(fmt::format("pkgload {:08X} {}", R(ctx, 4), R(ctx, 5)));
            SetWord(R(ctx, 3), R(ctx, 4));
        });
        fakes_.Bind(ce::kPackageRelease, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(R(ctx, 3), record_ + pt::kHolder);
            events_.push_back("pkgrelease");
            SetWord(R(ctx, 3), 0);
        });
        fakes_.Bind(ce::kResourceAt, [this](PPCContext& ctx, uint8_t*) {
            EXPECT_EQ(R(ctx, 3), record_ + pt::kHolder);
            events_.push_back(fmt::format("at {}", R(ctx, 4)));
            ctx.r3 = Texture(R(ctx, 4));
        });
        fakes_.Bind(ce::kLevelDesc, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t desc = R(ctx, 5);
            EXPECT_EQ(R(ctx, 4), 0u) << "level 0";
            for (uint32_t k = 0; k < 32; k += 4) EXPECT_EQ(Word(desc + k), 0u) << "the description is zeroed";
            events_.push_back(fmt::format("desc {:08X}", R(ctx, 3)));
            // Undoes Texture(): 0x4B000100 gives 1, so the description gets width 656 and height
            // 104.
            const uint32_t i = (R(ctx, 3) - Texture(0)) / 0x100u;
            SetWord(desc + 24, Width(i));
            SetWord(desc + 28, Height(i));
        });
        // Movies 0 to 22 get a slot table, loaded or not, with slots 3 and 4 filled because those
        // are the ones a package caption swaps. A higher id would need this range extended.
        for (uint32_t id = 0; id < 23; ++id) {
            SetWord(MovieOf(id) + cm::kMovieSlots, SlotsOf(id));
            for (uint32_t s : {3u, 4u}) SetWord(SlotsOf(id) + 4 * s, OriginalPicture(id, s));
        }
    }
    void TearDown() override { game_data::orphan_reads::Clear(); }

    static uint32_t R(const PPCContext& c, int r) { return static_cast<uint32_t>(c.gpr(r)); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }

    uint32_t SlotOf(uint32_t ticket) const {
        for (uint32_t n = 0; n < ar::kSlotCount; ++n)
            if (Word(ar::SlotAddress(n) + ar::kTicket) == ticket) return ar::SlotAddress(n);
        return 0;
    }

    void Place(uint32_t record) {
        record_ = record;
        for (uint32_t k = 0; k < cm::kRecordBytes; k += 4) SetWord(record + k, kSeed + k);
    }

    // Takes at most three arguments, for r3 to r5; a fourth would write past the end of regs.
    void Call(PPCFunc* function, std::initializer_list<uint64_t> args) {
        PPCContext ctx = test_support::MakeContext();
        uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5};
        size_t i = 0;
        for (uint64_t a : args) *regs[i++] = a;
        ctx.lr = 0x82155BE0u;
        const uint64_t r1 = ctx.r1;
        function(ctx, image_.base());
        EXPECT_EQ(ctx.r1, r1) << "the frame is closed";
    }

    // The archive's completion of a request slot, as the archive runs it:
    // an orphaned ticket runs no callback; the slot is freed.
    void Complete(uint32_t ticket) {
        // A ticket withdrawn before it started has no slot any more, so completing it does
        // nothing, as in the model.
        const uint32_t slot = SlotOf(ticket);
        if (slot == 0) return;
        namespace orphans = game_data::orphan_reads;
        // The claim tells whether the ticket was orphaned. If not, the callback runs between
        // BeginCompletion and EndCompletion with the ticket, destination, byte count and user
        // pointer in r3 to r6, read from the slot before it is freed.
        const orphans::Claim claim = orphans::BeginCompletion(ticket);
        if (!claim.orphaned) {
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = ticket;
            ctx.r4 = Word(slot + ar::kDestination);
            ctx.r5 = kPackageBytes;
            ctx.r6 = Word(slot + ar::kUser);
            ctx.lr = 0x8209D000u;
            CallTarget(ctx, Word(slot + ar::kCallback));
            orphans::EndCompletion(ticket);
        }
        SetWord(slot + ar::kTicket, ar::kFreeTicket);
        started_.erase(ticket);
    }
    void CallTarget(PPCContext& ctx, uint32_t target) {
        // The macro picks up `base` and `ctx` by name, so the local must keep this name although
        // nothing else here uses it.
        uint8_t* base = image_.base();
        PPC_CALL_INDIRECT_FUNC(target);
    }

    // The swap empties the log, so each call returns just the events since the last one.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(events_);
        return out;
    }

    // Must be declared before fakes_, which is constructed from it.
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<std::string> events_;
    // Filled by the test, not by the fixture. A test that marks a ticket here must also call the
    // model's StartRead, or the two sides disagree on whether a cancel frees the read or orphans
    // it.
    std::set<uint32_t> started_;
    uint32_t record_ = kRecord, next_ticket_ = 40, busy_ = 0;
    bool file_loaded_ = false;
};

}  // namespace camera_movie_test
