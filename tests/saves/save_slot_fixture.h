// A save-game object with its four slots and their content arrays in a guest
// image, the title's save strings of one constant set, and the save folder
// pointed at a temporary folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/save_game.h"
#include "save_bytes.h"
#include "saves/save_files_testing.h"
#include "support/guest_image.h"
#include "support/temp_folder.h"
#include "support/title_constants.h"

namespace saves_test {

namespace sg = save_game;
using test_support::physics::ConstantSet;

// The guest addresses of the object, its slot array, the content records, the content status words
// and the data buffer. Tests change the layout to move one of these against the end of the address
// space.
struct SaveLayout {
    uint32_t object, slots, contents, statuses, buffer;
};

// Records in the scratch area, or placed so their last words end at 2^32.
inline constexpr SaveLayout kLowLayout = {0x40000000u, 0x40001000u, 0x40010000u, 0x40030000u, 0x40100000u};
inline constexpr uint32_t kMostContents = 8;
// The slot array ending at 2^32, or a replay-sized buffer ending there.
inline constexpr SaveLayout SlotsAtTop() {
    // The object sits directly below the slot array, so its record ends where slot 0 begins and
    // slot 3 ends at 2^32.
    const uint32_t slots = static_cast<uint32_t>(0x100000000ull - 4 * sg::slot::kSize);
    return {slots - sg::object::kSize, slots, kLowLayout.contents, kLowLayout.statuses, kLowLayout.buffer};
}
// A size of 129400 (0x1F978) puts the buffer at 0xFFFE0688. The size must not be 0, because the
// start would then wrap to address 0.
inline constexpr SaveLayout BufferAtTop(uint32_t size) {
    return {kLowLayout.object, kLowLayout.slots, kLowLayout.contents, kLowLayout.statuses,
            static_cast<uint32_t>(0x100000000ull - size)};
}

class SaveSlots {
public:
    // The folder setting lives outside this object, so two fixtures alive at once would share it,
    // and the first one destroyed would reset it for the other.
    SaveSlots(ConstantSet set, SaveLayout layout = kLowLayout) : set_(set), layout_(layout) {
        test_support::physics::WriteTitleConstants(image_, set);
        saves::testing::UseFolder(folder_.path() / "saves");
        const uint32_t o = layout.object;
        image_.Write<uint32_t>(o + sg::object::kSlots, layout.slots);
        image_.Write<uint32_t>(o + sg::object::kSlotCount, 4);
        image_.Write<uint32_t>(o + sg::object::kListener, 0x4E4F4C53u);
        image_.Write<uint32_t>(o + sg::object::kContentDataSize, 1024);
        image_.Write<uint32_t>(o + sg::object::kContentFileCount, 1);
        image_.Write<uint32_t>(o + sg::object::kMostContents, kMostContents);
        // All four slots point at the same content and status arrays, so what a step stores there
        // for one slot is also seen through the others. Each slot starts ready, in state 3, with
        // no file open.
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t s = Slot(i);
            image_.Write<uint32_t>(s, sg::slot::kVtable);
            image_.Write<uint32_t>(s + sg::slot::kContents, layout.contents);
            image_.Write<uint32_t>(s + sg::slot::kContentStatus, layout.statuses);
            image_.Write<uint32_t>(s + sg::slot::kFileHandle, sg::slot::kNoFile);
            image_.Write<uint32_t>(s + sg::slot::kState, 3);
        }
    }
    // Puts back the write calls a test may have replaced as well as the folder. The body runs
    // before the members are destroyed, so the setting is dropped while the temporary folder still
    // exists.
    ~SaveSlots() {
        saves::testing::UseWriteCalls(nullptr);
        saves::testing::UseFolder(std::nullopt);
    }

    const test_support::GuestImage& image() const { return image_; }
    uint8_t* base() const { return image_.base(); }
    uint32_t object() const { return layout_.object; }
    uint32_t Slot(uint32_t i) const { return layout_.slots + i * sg::slot::kSize; }
    uint32_t Content(uint32_t i) const { return layout_.contents + i * sg::content::kSize; }
    uint32_t buffer() const { return layout_.buffer; }
    std::filesystem::path Saves() const { return folder_.path() / "saves"; }
    std::filesystem::path File(const std::string& name) const { return Saves() / name; }
    // The path is relative to the temporary folder, so it needs the "saves" part to land where
    // File looks for the same name.
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
        folder_.Write(std::filesystem::path("saves") / name, bytes);
    }
    std::string ContentName() const {
        return set_ == ConstantSet::kPlausible ? test_support::physics::save_words::kPlausibleContentName
                                               : test_support::physics::save_words::kScrambledContentName;
    }
    std::string SystemFile() const {
        return set_ == ConstantSet::kPlausible ? test_support::physics::save_words::kPlausibleSaveFile
                                               : test_support::physics::save_words::kScrambledSaveFile;
    }
    std::string SavePath() const {
        return set_ == ConstantSet::kPlausible ? test_support::physics::save_words::kPlausibleSavePath
                                               : test_support::physics::save_words::kScrambledSavePath;
    }

    // A step called as the title calls it: r3 the object, r4 the slot, r5 an extra argument.
    int32_t Step(PPCFunc* step, uint32_t slot, uint32_t extra = 0) const {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = object();
        ctx.r4 = slot;
        ctx.r5 = extra;
        step(ctx, base());
        return static_cast<int32_t>(static_cast<uint32_t>(ctx.r3));
    }
    uint32_t Word(uint32_t slot, uint32_t offset) const { return image_.Read<uint32_t>(slot + offset); }
    void SetWord(uint32_t slot, uint32_t offset, uint32_t value) const { image_.Write<uint32_t>(slot + offset, value); }

    // The request words of a save or load, as the request copies them.
    void Request(uint32_t slot, const std::string& content_name, const std::string& save_path, uint32_t size) const {
        for (uint32_t i = 0; i < sg::slot::kContentNameSize; ++i) image_.Write<uint8_t>(slot + sg::slot::kContentName + i, 0);
        for (uint32_t i = 0; i < sg::slot::kSavePathSize; ++i) image_.Write<uint8_t>(slot + sg::slot::kSavePath + i, 0);
        image_.WriteText(slot + sg::slot::kContentName, content_name);
        image_.WriteText(slot + sg::slot::kSavePath, save_path);
        SetWord(slot, sg::slot::kBuffer, buffer());
        SetWord(slot, sg::slot::kDataSize, size);
    }
    // The bytes must fit the layout's buffer: one made by BufferAtTop(size) has no address left
    // after size bytes.
    void FillBuffer(const std::vector<uint8_t>& bytes) const { image_.WriteBytes(buffer(), bytes); }
    std::vector<uint8_t> BufferBytes(uint32_t size) const {
        std::vector<uint8_t> bytes(size);
        for (uint32_t i = 0; i < size; ++i) bytes[i] = image_.Read<uint8_t>(buffer() + i);
        return bytes;
    }
    std::string ContentFileName(uint32_t i) const {
        return test_support::TextAt(image_, Content(i) + sg::content::kFileName, sg::slot::kContentNameSize);
    }
    // Reads up to the NUL or the field's full length, whichever comes first. Each unit is narrowed
    // to its low byte, so 0x0141 would read as 'A', and this suits plain ASCII names only.
    std::string ContentDisplayName(uint32_t i) const {
        std::string text;
        for (uint32_t u = 0; u < sg::slot::kDisplayNameUnits; ++u) {
            const uint16_t unit = image_.Read<uint16_t>(Content(i) + sg::content::kDisplayName + 2 * u);
            if (unit == 0) break;
            text.push_back(static_cast<char>(unit));
        }
        return text;
    }

private:
    ConstantSet set_;
    SaveLayout layout_;
    test_support::GuestImage image_;
    test_support::TempFolder folder_{"qel_saves"};
};

}  // namespace saves_test
