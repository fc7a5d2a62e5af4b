// The post effects' test fixture: the effects image on one of the two
// title-word sets, recording fakes, effect records of a class of the test's
// own (slot 1 a recording fake that does nothing), and the words a run
// changed outside the guest stack, for comparison with a host model.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kivo/ppc_context.h"
#include "records/post_effects.h"
#include "support/constant_set_name.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/post_effects_image.h"
#include "support/scoped_switch.h"

namespace post_effects_test {

using test_support::physics::ConstantSet;

// Every word that differs between two images, by guest address, outside the
// test stack (the callee frames below r1 are the functions' own).
using WordChanges = std::map<uint32_t, uint32_t>;
WordChanges ChangedWords(const test_support::GuestImage& before, const test_support::GuestImage& after);

// Success when exactly the words of `want` changed from `before` to
// `after`, each to its value. The words are read at their own addresses:
// ChangedWords names a word by the lowest view that maps it, which for the
// window's top is not always the address the code used.
testing::AssertionResult ChangedExactly(const test_support::GuestImage& before, const test_support::GuestImage& after,
                                        const WordChanges& want);

using test_support::physics::SetName;

class EffectsTest : public testing::TestWithParam<ConstantSet> {
protected:
    // The test class's table, its slot 1 (the deleting destructor) fake.
    static constexpr uint32_t kTestClassTable = 0x45200000u;
    static constexpr uint32_t kDeleteFake = 0x82F82000u;
    static constexpr uint32_t kEffects = 0x45300000u;  // effect n at kEffects + 0x4000 n

    EffectsTest();

    // A live effect of the test's class in `slot` with flags word +32 and
    // no-history word +44; the rest of its first 64 bytes a pattern.
    uint32_t PlaceEffect(uint32_t slot, uint32_t flags, uint32_t no_history);
    PPCContext Run(PPCFunc* function, uint64_t r3 = 0, uint64_t r4 = 0, uint64_t r5 = 0);

    // The title's own heap functions answer (as arena fakes where a test
    // binds them), not the native heap.
    test_support::ScopedSwitch heap_off_, c_runtime_heap_off_;
    ConstantSet set_;
    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
};

// The class tests' fixture (construction and destruction): a descriptor of
// the test's own, an object whose every word holds a fill pattern, a host
// model of the words a run changed (a word left at its fill left out), and
// the log the resource calls' fakes write (support/effect_call_log.h).
class EffectClassTest : public EffectsTest {
protected:
    static constexpr uint32_t kDescriptor = 0x45400000u;  // a descriptor of the test's own
    static constexpr uint32_t kFill = 0xC0DE0000u;        // word +o of a filled object holds kFill + o
    static constexpr uint32_t kTexture = 0x47100000u;     // RenderTextures::Get answers from here (+ 0x100 request)
    static constexpr uint32_t kSurface = 0x47300000u;     // CreateSurface answers kSurface + 0x100 n
    static constexpr uint32_t kEdram = 0x00000A40u;       // the EDRAM base word

    struct Size {
        uint32_t width, height;
    };

    // A descriptor of `kind`, width x height at (x, y), naming camera pass
    // `pass`; its words 1, 2 and 7 ones the constructors copy and do not read.
    void WriteDescriptor(uint32_t kind, uint32_t width, uint32_t height, uint32_t x, uint32_t y, uint32_t pass);
    // The `size` bytes of `object` filled; the releases are logged against it.
    void Fill(uint32_t object, uint32_t size);
    // want[object + offset] := value, unless the word keeps its fill.
    static void Put(WordChanges& want, uint32_t object, uint32_t offset, uint32_t value);
    // The base part's words construction leaves: `table` (the class's, over
    // the base's), the descriptor's copy, +40 = 1 and the base words 0.
    void WantBase(WordChanges& want, uint32_t object, uint32_t table) const;
    // A title word's value on this test's set.
    uint32_t K(uint32_t address) const;

    std::vector<std::string> log_;
    std::vector<uint32_t> params_;  // the parameter blocks the surfaces were given
    uint32_t surfaces_ = 0;         // the surfaces created so far
    uint32_t object_ = 0;           // the object filled last
};

}  // namespace post_effects_test
