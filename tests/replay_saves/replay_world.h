// A world for the replay saves: the save-game object with its four slots
// reached through the real save manager and accessors (a table of their
// addresses), the save buffers, a host save folder listed by the host
// content steps, recording fakes for the slot of a pad, the object's three
// requests and the platform's page allocation, and host models of the
// replay names and of the list, written from the rules of the replay list.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "kivo/guest_execution.h"
#include "qel_pch.h"
#include "records/replay_saves.h"
#include "records/save_game.h"
#include "saves/save_files.h"
#include "saves/save_files_testing.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/temp_folder.h"
#include "support/title_constants.h"

namespace replay_test {

namespace rs = replay_saves;
namespace ds = replay_saves::descriptor;
namespace nm = replay_saves::names;
namespace bf = replay_saves::buffers;
namespace sg = save_game;
namespace rw = test_support::physics::replay_words;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kObject = 0x40000000u, kObjectTable = 0x40000200u;
inline constexpr uint32_t kApplication = 0x40000400u, kApplicationTable = 0x40000500u;
inline constexpr uint32_t kSlots = 0x40001000u, kContents = 0x40010000u, kStatuses = 0x40020000u;
inline constexpr uint32_t kBuffers = 0x40030000u, kDescriptor = 0x40030100u, kImage = 0x41000000u;
inline constexpr uint32_t kHeap = 0x50000000u;
inline constexpr uint32_t kMostContents = 128;
inline constexpr uint32_t kSaveGameCode = 0x82F01000u;  // the application's slot 3 (a fake)
inline constexpr uint32_t kRequestSave = 0x820A52E0u, kRequestLoad = 0x820A53E8u, kRequestDelete = 0x820A54E8u;
inline constexpr uint32_t kPlayer0Pad = 2;

// One replay's descriptor words as its name codes them.
struct Replay {
    int32_t id = 1;
    uint16_t values[5] = {1, 2, 3, 4, 5};
    uint32_t kind = 1, race_value = 10, detail = 3;
    uint32_t minutes = 1, seconds = 2, milliseconds = 3;
};

inline const char* FileFormat(ConstantSet set) {
    return set == ConstantSet::kPlausible ? rw::kPlausibleFileFormat : rw::kScrambledFileFormat;
}

// The content file name the title's format gives (a time of an hour or more
// named 59:59.999).
inline std::string NameOf(const Replay& r, ConstantSet set) {
    const bool hour = r.minutes > 59;
    char out[128];
    std::snprintf(out, sizeof out, FileFormat(set), r.id, r.values[0], r.values[1], r.values[2], r.values[3],
                  r.values[4], r.kind, r.race_value, r.detail, hour ? 59u : r.minutes, hour ? 59u : r.seconds,
                  hour ? 999u : r.milliseconds);
    return out;
}

// A name read back as the host's scan reads it: none unless all twelve fields are read.
inline std::optional<Replay> ReadName(const std::string& name, ConstantSet set) {
    Replay r;
    uint32_t id = 0;
    const int n = std::sscanf(name.c_str(), FileFormat(set), &id, &r.values[0], &r.values[1], &r.values[2],
                              &r.values[3], &r.values[4], &r.kind, &r.race_value, &r.detail, &r.minutes, &r.seconds,
                              &r.milliseconds);
    if (n != 12) return std::nullopt;
    r.id = static_cast<int32_t>(id);
    return r;
}

// The words a sound name may hold: a kind 0 to 3, a car model 0 to 71, an
// item 0 to 399 for kind 0 and a class 0 to 7 for kinds 1 and 3.
inline bool Sound(const Replay& r) {
    if (r.kind > 3 || r.race_value > 71) return false;
    if (r.kind == 0) return r.detail < 400;
    if (r.kind == 1 || r.kind == 3) return r.detail < 8;
    return true;
}

inline uint32_t PackedTime(const Replay& r) {
    return ((r.minutes & 0x7FFFu) << 16) | ((r.seconds & 63u) << 10) | (r.milliseconds & 1023u);
}

// A list entry as the host model expects it.
struct Entry {
    Replay replay;
    std::string file_name;  // empty for the new entry
    uint32_t position = nm::kNoPosition;
};

class ReplayWorld : public ::testing::TestWithParam<ConstantSet> {
protected:
    void SetUp() override {
        test_support::physics::WriteTitleConstants(image_, set());
        kivo::runtime::BuildLookupTable(image_.base(), qel::kImageInfo);
        saves::testing::UseFolder(folder_.path() / "saves");
        image_.Write<uint32_t>(rs::title::kPlayerPads, kPlayer0Pad);
        // The application object answers the save-game object from its slot 3.
        image_.Write<uint32_t>(sg::manager::kApplication, kApplication);
        image_.Write<uint32_t>(kApplication, kApplicationTable);
        image_.Write<uint32_t>(kApplicationTable + 4 * sg::manager::kSaveGameSlot, kSaveGameCode);
        fakes_.Bind(kSaveGameCode, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kObject; });
        // The object's table: the built accessors, the requests faked.
        const std::pair<uint32_t, uint32_t> slots[] = {
            {sg::vslot::kDeviceOf, 0x820A5768u},       {sg::vslot::kFreeBytesOf, 0x820A5780u},
            {sg::vslot::kContentCount, 0x820A5798u},   {sg::vslot::kContent, 0x820A57B0u},
            {sg::vslot::kContentStatus, 0x820A57D0u},  {sg::vslot::kStateOf, 0x820A57F0u},
            {sg::vslot::kPendingRequests, 0x820A5808u}, {sg::vslot::kResultOf, 0x820A5848u},
            {sg::vslot::kRequestSave, kRequestSave},   {sg::vslot::kRequestLoad, kRequestLoad},
            {sg::vslot::kRequestDelete, kRequestDelete},
        };
        image_.Write<uint32_t>(kObject, kObjectTable);
        for (const auto& [slot, address] : slots) image_.Write<uint32_t>(kObjectTable + 4 * slot, address);
        image_.Write<uint32_t>(kObject + sg::object::kSlots, kSlots);
        image_.Write<uint32_t>(kObject + sg::object::kSlotCount, 4);
        image_.Write<uint32_t>(kObject + sg::object::kMostContents, kMostContents);
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t s = Slot(i);
            image_.Write<uint32_t>(s + sg::slot::kContents, kContents);
            image_.Write<uint32_t>(s + sg::slot::kContentStatus, kStatuses);
            image_.Write<uint32_t>(s + sg::slot::kState, rs::kReadyState);
            image_.Write<uint32_t>(s + sg::slot::kDevice, sg::kHostDevice);
        }
        image_.Write<uint32_t>(bf::kPointer, kBuffers);
        image_.Write<uint32_t>(kBuffers + bf::kImage, kImage);
        image_.Write<uint32_t>(kBuffers + bf::kDescriptor, kDescriptor);
        fakes_.Bind(rs::callee::kSlotOfPad, [this](PPCContext& ctx, uint8_t*) { ctx.r3 = slot_answer_; });
        // The requests copy what the slot's content steps read, as the
        // object's requests do, and are taken.
        fakes_.Bind(kRequestSave, [this](PPCContext& ctx, uint8_t*) {
            Request(static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r6), static_cast<uint32_t>(ctx.r7),
                    static_cast<uint32_t>(ctx.r8), static_cast<uint32_t>(ctx.r9));
            ctx.r3 = 1;
        });
        fakes_.Bind(kRequestLoad, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 1; });
        fakes_.Bind(kRequestDelete, [this](PPCContext& ctx, uint8_t*) {
            Request(static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r6), rs::title::kSavePath, 0, 0);
            ctx.r3 = 0;  // refused: Delete answers 1 all the same
        });
        fakes_.BindBody(rs::callee::kVirtualAlloc, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t size = static_cast<uint32_t>(ctx.r4);
            allocations_.push_back(size);
            if (refuse_) {
                ctx.r3 = 0;
                return;
            }
            uint32_t at = next_;
            if (allocations_.size() == top_allocation_) at = static_cast<uint32_t>(0x100000000ull - size);
            else next_ += (size + 0xFFFu) & ~0xFFFu;
            for (uint32_t b = 0; b < size; ++b) image_.Write<uint8_t>(at + b, 0);
            ctx.r3 = at;
        });
        // swprintf: its arguments kept (the two past r10 from the caller's
        // parameter area), one unit written.
        fakes_.BindBody(rs::callee::kSwprintf, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
            wide_stack_.push_back({Word(r1 + rs::WideArgument(8) + 4), Word(r1 + rs::WideArgument(9) + 4)});
            image_.Write<uint16_t>(static_cast<uint32_t>(ctx.r3), 'D');
            image_.Write<uint16_t>(static_cast<uint32_t>(ctx.r3) + 2, 0);
            ctx.r3 = 1;
        });
        fakes_.BindBody(rs::callee::kVirtualFree, [this](PPCContext& ctx, uint8_t*) {
            freed_.push_back(static_cast<uint32_t>(ctx.r3));
            ctx.r3 = 1;
        });
    }
    void TearDown() override { saves::testing::UseFolder(std::nullopt); }

    ConstantSet set() const { return GetParam(); }
    const test_support::GuestImage& image() const { return image_; }
    uint32_t Slot(uint32_t i) const { return kSlots + i * sg::slot::kSize; }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }

    // A replay file of a content name (a few bytes: the listing reads none).
    void PutReplay(const std::string& content_name, std::vector<uint8_t> bytes = {1, 2, 3}) const {
        folder_.Write(std::filesystem::path("saves") / *saves::ReplayFileName(content_name), bytes);
    }
    std::string SystemFile() const {
        return set() == ConstantSet::kPlausible ? test_support::physics::save_words::kPlausibleSaveFile
                                                : test_support::physics::save_words::kScrambledSaveFile;
    }
    std::filesystem::path Saves() const { return folder_.path() / "saves"; }
    std::vector<uint8_t> SystemBytes() const {
        std::vector<uint8_t> bytes(sg::kSystemSaveSize);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
        return bytes;
    }
    void PutSystemSave() const { folder_.Write(std::filesystem::path("saves") / SystemFile(), SystemBytes()); }
    std::vector<uint8_t> FileBytes(const std::filesystem::path& path) const {
        std::vector<uint8_t> bytes(std::filesystem::file_size(path));
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
            std::fclose(f);
        }
        return bytes;
    }

    // The slot lists the folder through the host content steps; the found count.
    uint32_t List() const {
        for (PPCFunc* step : {&sub_820A49D0, &sub_820A4A88}) {
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = kObject;
            ctx.r4 = Slot(0);
            step(ctx, image_.base());
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 1u);
        }
        return Word(Slot(0) + sg::slot::kFound);
    }
    std::string ListedName(uint32_t i) const {
        return test_support::TextAt(image_, kContents + i * sg::content::kSize + sg::content::kFileName, 42);
    }

    // A guest function called with r3 onwards.
    uint32_t Call(PPCFunc* f, std::vector<uint32_t> args = {}) {
        PPCContext ctx = test_support::MakeContext();
        for (size_t k = 0; k < args.size(); ++k) ctx.gpr(3 + static_cast<unsigned>(k)) = args[k];
        ctx.r31 = 0x31313131u;
        ctx.r25 = 0x25252525u;
        f(ctx, image_.base());
        EXPECT_EQ(ctx.r31, 0x31313131u);
        EXPECT_EQ(ctx.r25, 0x25252525u);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), test_support::kStackTop - 0x100);
        return static_cast<uint32_t>(ctx.r3);
    }
    uint32_t BuildList(uint32_t flag) { return Call(&sub_82290378, {flag}); }

    // The lists as built.
    uint32_t Count() const { return Word(kBuffers + bf::kCount); }
    uint32_t DescriptorAt(uint32_t k) const { return Word(kBuffers + bf::kDescriptors) + ds::kSize * k; }
    uint32_t NameAt(uint32_t k) const { return Word(kBuffers + bf::kNames) + nm::kSize * k; }
    int32_t IdAt(uint32_t k) const { return static_cast<int32_t>(Word(DescriptorAt(k) + ds::kId)); }

    // The descriptor at +8 (the race just run).
    void SetDescriptor(const Replay& r, uint32_t time_flag = 0) const {
        for (uint32_t k = 0; k < 5; ++k) image_.Write<uint16_t>(kDescriptor + ds::kValues[k], r.values[k]);
        SetWord(kDescriptor + ds::kTime, time_flag | PackedTime(r));
        SetWord(kDescriptor + ds::kKind, r.kind);
        SetWord(kDescriptor + ds::kRaceValue, r.race_value);
        SetWord(kDescriptor + ds::kId, static_cast<uint32_t>(r.id));
        SetWord(kDescriptor + ds::kDetail, r.detail);
    }

    // The host model of BuildList over the listing as it stands: the new
    // entry first when asked for and fewer than 99 replays, then every sound
    // "rep" name in listing order; the descriptors exchange-sorted by id.
    std::vector<Entry> ModelList(bool add_new, uint32_t found) const {
        uint32_t replays = 0;
        for (uint32_t i = 0; i < found; ++i) replays += ListedName(i).rfind("rep", 0) == 0 ? 1 : 0;
        std::vector<Entry> entries;
        if (add_new && replays < 99) {
            Entry fresh;
            fresh.replay = Replay{0, {0, 0, 0, 0, 0}, 0, 0, 0, 0, 0, 0};
            entries.push_back(fresh);
        }
        for (uint32_t i = 0; i < found; ++i) {
            const std::string name = ListedName(i);
            if (name.rfind("rep", 0) != 0) continue;
            const std::optional<Replay> r = ReadName(name, set());
            if (!r || !Sound(*r)) continue;
            entries.push_back(Entry{*r, name, i});
        }
        return entries;
    }
    static std::vector<Entry> Sorted(std::vector<Entry> entries) {
        for (size_t i = 0; i + 1 < entries.size(); ++i)
            for (size_t j = i + 1; j < entries.size(); ++j)
                if (entries[j].replay.id < entries[i].replay.id) std::swap(entries[i], entries[j]);
        return entries;
    }

    // Every word of both lists against the model.
    void ExpectLists(const std::vector<Entry>& entries) const {
        ASSERT_EQ(Count(), entries.size());
        const std::vector<Entry> sorted = Sorted(entries);
        for (uint32_t k = 0; k < entries.size(); ++k) {
            const Replay& r = sorted[k].replay;
            const uint32_t d = DescriptorAt(k);
            for (uint32_t v = 0; v < 5; ++v)
                EXPECT_EQ(image_.Read<uint16_t>(d + ds::kValues[v]), r.values[v]) << k << " value " << v;
            EXPECT_EQ(image_.Read<uint16_t>(d + 4), 0u) << k;
            EXPECT_EQ(Word(d + 12), 0u) << k;
            EXPECT_EQ(Word(d + ds::kTime), PackedTime(r)) << k;
            EXPECT_EQ(Word(d + ds::kKind), r.kind) << k;
            EXPECT_EQ(Word(d + ds::kRaceValue), r.race_value) << k;
            EXPECT_EQ(IdAt(k), r.id) << k;
            EXPECT_EQ(Word(d + ds::kDetail), r.detail) << k;
            // The name entries stay in listing order.
            const Entry& e = entries[k];
            const uint32_t n = NameAt(k);
            EXPECT_EQ(test_support::TextAt(image_, n + nm::kFileName, 42), e.file_name) << k;
            std::string display;
            for (uint32_t u = 0; u < nm::kDisplayUnits; ++u) {
                const uint16_t unit = image_.Read<uint16_t>(n + nm::kDisplayName + 2 * u);
                if (unit == 0) break;
                display.push_back(static_cast<char>(unit));
            }
            EXPECT_EQ(display, e.file_name) << k << " (a replay is listed under its content name)";
            EXPECT_EQ(static_cast<int32_t>(Word(n + nm::kId)), e.replay.id) << k;
            EXPECT_EQ(image_.Read<uint16_t>(n + nm::kPosition), e.position) << k;
        }
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    test_support::TempFolder folder_{"qel_replays"};
    uint32_t slot_answer_ = 0;
    bool refuse_ = false;
    size_t top_allocation_ = 0;  // the allocation (1 the first) placed to end at 2^32
    uint32_t next_ = kHeap;
    std::vector<uint32_t> allocations_, freed_;
    std::vector<std::pair<uint32_t, uint32_t>> wide_stack_;

private:
    void Request(uint32_t slot, uint32_t name, uint32_t path, uint32_t buffer, uint32_t size) const {
        const uint32_t s = Slot(slot);
        for (uint32_t i = 0; i < sg::slot::kContentNameSize; ++i)
            image_.Write<uint8_t>(s + sg::slot::kContentName + i, i + 1 < sg::slot::kContentNameSize ? image_.Read<uint8_t>(name + i) : 0);
        for (uint32_t i = 0; i < sg::slot::kSavePathSize; ++i)
            image_.Write<uint8_t>(s + sg::slot::kSavePath + i, i + 1 < sg::slot::kSavePathSize ? image_.Read<uint8_t>(path + i) : 0);
        SetWord(s + sg::slot::kBuffer, buffer);
        SetWord(s + sg::slot::kDataSize, size);
    }
};

}  // namespace replay_test
