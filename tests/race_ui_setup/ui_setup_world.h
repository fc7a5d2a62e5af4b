// The race UI's set-up and shutdown over a recording movie table: every
// movie load, unload, string bank load and release and every set-up or
// release step beneath them goes into one log, and the table keeps the
// movies loaded as the movie library would (a movie already there is not
// loaded again). The model below gives the movies of each race HUD kind as
// the movie set lists them, the log a set-up and a shutdown make, and the
// UI block's words after the set-up.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "qel_pch.h"
#include "records/race_hud.h"
#include "records/race_ui_setup.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/constant_set_name.h"
#include "support/title_constants.h"

namespace race_ui_setup_test {

namespace su = race_ui_setup;
namespace ui = race_hud::ui;
using test_support::physics::ConstantSet;

inline constexpr uint32_t kBlock = test_support::kScratch + 0x1000;
// A block whose last word ends the 4 GiB window.
inline constexpr uint32_t kTopBlock = static_cast<uint32_t>(0x100000000ull - ui::kBytes);
inline constexpr uint32_t kStrings = test_support::kScratch + 0x9000;  // the string table object
inline constexpr uint32_t kSlots = test_support::kScratch + 0xA000;    // the movie table's slots
inline constexpr uint32_t kDefaultSlot = 0x826C5CDCu;
inline constexpr uint32_t kPattern = 0xA5A5A5A5u;
constexpr uint32_t MovieOf(uint32_t id) { return test_support::kScratch + 0x20000 + 0x1000 * id; }

namespace callee {
inline constexpr uint32_t kReset = 0x8211AD00u, kLoadBanks = 0x8210A8D0u, kLoad = 0x8211E808u;
inline constexpr uint32_t kPanelInit = 0x82215260u, kCreateGauge = 0x82216A60u, kZones = 0x8228B500u;
inline constexpr uint32_t kFind = 0x8211B3F0u, kReleaseGauge = 0x82216BA8u, kReleaseBanks = 0x8210A538u;
inline constexpr uint32_t kUnloadAll = 0x8211E370u, kMovieMask = 0x82211BE8u, kReleaseBuffer = 0x82292710u;
}  // namespace callee

// The movies each race HUD kind loads, as the movie set lists them; kind 5
// also has the pause menu's movie 4, which the race opens for it.
inline std::vector<uint32_t> KindMovies(uint32_t kind) {
    switch (kind) {
    case 0: return {0, 1, 2, 3, 4, 6, 9, 10, 11, 14, 22};
    case 1: return {0, 1, 2, 3, 4, 6, 9, 11, 13, 14, 22};
    case 2: return {0, 1, 2, 3, 4, 7, 9, 11, 12, 14, 22};
    case 3: return {0, 1, 2, 3, 4, 14};
    case 4: return {5, 8, 9, 14, 15, 16, 22};
    case 5: return {4, 5, 8, 9, 14, 15, 16, 22};
    case 6: return {0, 1, 2, 3, 4, 8, 11, 12, 14, 17, 20, 21, 22};
    case 7: return {0, 1, 2, 3, 4, 8, 9, 10, 11, 14, 19, 22};
    case 8: return {18};
    case 9: return {4, 14, 22};
    case 10: {
        std::vector<uint32_t> all;
        for (uint32_t d = 0; d < 23; ++d) all.push_back(d);
        return all;
    }
    default: return {};
    }
}
inline uint32_t MaskOf(const std::vector<uint32_t>& movies) {
    uint32_t mask = 0;
    for (uint32_t d : movies) mask |= 1u << d;
    return mask;
}
// The kinds every table runs: 0 to 11, and kinds the set-up is never given
// but compares unsigned.
inline constexpr uint32_t kKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};

inline std::string Hex(uint32_t v) {
    char text[16];
    snprintf(text, sizeof text, "%X", v);
    return text;
}

class UiSetUpWorld : public testing::TestWithParam<ConstantSet> {
protected:
    void SetUp() override {
        test_support::physics::WriteTitleConstants(image_, GetParam());
        SetWord(su::kStringsWord, kStrings);
        for (uint32_t k = 0; k < 7; ++k) SetWord(su::kMenuStatics[k], 0x57000000u + 0x100u * k);
        BindMovieTable();
    }

    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void Fill(uint32_t at, uint32_t bytes, uint32_t value) const {
        for (uint32_t i = 0; i < bytes; i += 4) SetWord(at + i, value);
    }
    std::vector<uint32_t> Words(uint32_t at, uint32_t bytes) const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < bytes; i += 4) out.push_back(Word(static_cast<uint32_t>(at + i)));
        return out;
    }
    uint32_t Resource(uint32_t d) const {
        return test_support::physics::TitleWordValue(su::kMovieResourceTable + 4 * d, GetParam());
    }

    PPCContext Run(PPCFunc* function, uint64_t r3, uint64_t r4 = 0) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = r3;
        ctx.r4 = r4;
        ctx.lr = 0x82F00010u;
        const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
        function(ctx, image_.base());
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), r1) << "the frame is closed";
        return ctx;
    }
    void Note(std::string line) { log_.push_back(std::move(line)); }
    // A movie loaded outside the set-up (a menu's or a camera's).
    void LoadElsewhere(uint32_t id) {
        if (std::find(loaded_.begin(), loaded_.end(), id) == loaded_.end()) loaded_.push_back(id);
    }

    // The model: the log of the set-up of `block` for `kind`, and of its
    // shutdown (the panel's picture slot not borrowed).
    std::vector<std::string> SetUpLog(uint32_t block, uint32_t kind) const {
        std::vector<std::string> out = {"reset table", "load banks " + Hex(kStrings) + " 47"};
        for (uint32_t d : KindMovies(kind)) out.push_back("load " + std::to_string(d) + " " + Hex(Resource(d)));
        out.push_back("panel set-up " + Hex(block + ui::kPanel) + " 0");
        out.push_back("create gauge HUD " + Hex(block + ui::kGaugeView));
        return out;
    }
    static std::vector<std::string> ShutdownLog(uint32_t block) {
        return {"destroy zones", "release gauge HUD " + Hex(block + ui::kGaugeView),
                "release banks " + Hex(kStrings) + " 47", "unload all"};
    }
    // The block's words after the set-up over a block of kPattern.
    static std::vector<uint32_t> SetUpBlock() {
        std::vector<uint32_t> out(ui::kBytes / 4, kPattern);
        out[ui::kFlags / 4] = 0;
        for (uint32_t k = 0; k < 7; ++k) out[ui::kMenus / 4 + k] = 0x57000000u + 0x100u * k;
        return out;
    }
    std::vector<uint32_t> Loaded() const {
        std::vector<uint32_t> out = loaded_;
        std::sort(out.begin(), out.end());
        return out;
    }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    std::vector<std::string> log_;
    std::vector<uint32_t> loaded_;  // in load order
    int banks_in_use_ = 0;

private:
    void BindMovieTable() {
        fakes_.BindBody(callee::kReset, [this](PPCContext&, uint8_t*) {
            Note("reset table");
            loaded_.clear();
        });
        fakes_.BindBody(callee::kLoadBanks, [this](PPCContext& ctx, uint8_t*) {
            Note("load banks " + Hex(static_cast<uint32_t>(ctx.r3)) + " " + std::to_string(static_cast<uint32_t>(ctx.r4)));
            ++banks_in_use_;
        });
        fakes_.BindBody(callee::kReleaseBanks, [this](PPCContext& ctx, uint8_t*) {
            Note("release banks " + Hex(static_cast<uint32_t>(ctx.r3)) + " " +
                 std::to_string(static_cast<uint32_t>(ctx.r4)));
            --banks_in_use_;
        });
        fakes_.BindBody(callee::kLoad, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t id = static_cast<uint32_t>(ctx.r3);
            Note("load " + std::to_string(id) + " " + Hex(static_cast<uint32_t>(ctx.r4)));
            LoadElsewhere(id);
        });
        fakes_.BindBody(callee::kUnloadAll, [this](PPCContext&, uint8_t*) {
            Note("unload all");
            loaded_.clear();
        });
        fakes_.BindBody(callee::kFind, [this](PPCContext& ctx, uint8_t*) {
            const uint32_t id = Word(static_cast<uint32_t>(ctx.r4));
            Note("find " + std::to_string(id));
            EXPECT_EQ(static_cast<uint32_t>(ctx.r3), 0x826C5CCCu) << "the movie table";
            const bool there = std::find(loaded_.begin(), loaded_.end(), id) != loaded_.end();
            if (there) SetWord(kSlots + 4 * id, MovieOf(id));
            ctx.r3 = there ? kSlots + 4 * id : kDefaultSlot;
        });
        fakes_.BindBody(callee::kPanelInit, [this](PPCContext& ctx, uint8_t*) {
            Note("panel set-up " + Hex(static_cast<uint32_t>(ctx.r3)) + " " +
                 std::to_string(static_cast<uint32_t>(ctx.r4)));
        });
        fakes_.BindBody(callee::kCreateGauge, [this](PPCContext& ctx, uint8_t*) {
            Note("create gauge HUD " + Hex(static_cast<uint32_t>(ctx.r3)));
        });
        fakes_.BindBody(callee::kReleaseGauge, [this](PPCContext& ctx, uint8_t*) {
            Note("release gauge HUD " + Hex(static_cast<uint32_t>(ctx.r3)));
        });
        fakes_.BindBody(callee::kZones, [this](PPCContext&, uint8_t*) { Note("destroy zones"); });
        fakes_.BindBody(callee::kReleaseBuffer, [this](PPCContext&, uint8_t*) { Note("release leaderboard buffer"); });
    }
};

}  // namespace race_ui_setup_test
