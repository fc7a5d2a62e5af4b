// The UI movie tests' guest image: the title words of one set, the native
// heap fresh over it, and a run of a translated function on a test context
// that checks the frame is given back. The library's natives are switched off
// for the span of a test (tests/ui_movie_natives compares them with these
// translations); a test that wants them sets the switch itself.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kivo/ppc_context.h"
#include "qel_pch.h"
#include "records/ui_movies.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"
#include "support/title_constants.h"
#include "support/ui_movie_file.h"
#include "ui_movies/flags.h"

namespace ui_movies_load_test {

namespace um = ui_movies;
namespace mf = test_support::ui_movie;
using test_support::physics::ConstantSet;

// Where the tests put files: 16-byte aligned, with room behind.
inline constexpr uint32_t kFile = test_support::kScratch + 0x10000;
inline constexpr uint32_t kContainer = test_support::kScratch + 0x80000;

class MovieTest : public testing::TestWithParam<ConstantSet> {
protected:
    MovieTest();

    // Runs a function on a fresh test context; r3 afterwards.
    uint32_t Run(PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0);
    uint32_t Word(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void SetWord(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    // A block of `bytes` from operator new.
    uint32_t NewBlock(uint32_t bytes) { return Run(&sub_825A6880, bytes); }

    test_support::ScopedSwitch translated_{FLAGS_native_ui_movies_storage_(), false};
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
};

std::string SetName(const testing::TestParamInfo<ConstantSet>& info);

using mf::LayerPriority;
using mf::ModelLayers;
using mf::ModelNamed;
using mf::NamedModel;

// The character the set's title text at 0x82001DE8 starts with.
char NameSeparator(ConstantSet set);
// The text of the title's string object at `str`.
std::string GuestString(const test_support::GuestImage& image, uint32_t str);
// Entry `index` of the record's named animation table as the model shows it.
NamedModel NamedEntry(const test_support::GuestImage& image, uint32_t movie, uint32_t index);

}  // namespace ui_movies_load_test
