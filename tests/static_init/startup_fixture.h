// A guest image laid out as the title's start-up finds it: the constants one
// and zero, the table of initialisers, the texts of the shader entries; the
// runtime library's atexit as a recording exit table, the title's heap as a
// bump allocator, and recording fakes for the callees that are not built.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"

namespace static_init_test {

// The constants as this image holds them: not the usual 1.0f and 0.0f words,
// so that a copy of a hard-coded value shows.
inline constexpr uint32_t kOneWord = 0x3F80ABCDu;
inline constexpr uint32_t kZeroWord = 0x00000007u;
// What the fake engine surface query answers.
inline constexpr uint32_t kEdramTilesAnswer = 0x0000A55Au;
// The texts the archive's two strings are given (9 and 13 characters).
inline constexpr uint32_t kArchiveNameText = 0x8206CC74u;
inline constexpr uint32_t kArchivePrefixText = 0x8206CC80u;
// Guest memory that the initialisers build is filled with this first.
inline constexpr uint8_t kDirt = 0xCD;

// Callees of the initialisers and exit-time functions that are not built.
inline constexpr uint32_t kUiMoviesAllocTable = 0x8211B0E8u;
inline constexpr uint32_t kSurfaceEdramTiles = 0x8209AD68u;
inline constexpr uint32_t kOnlineSessionConstruct = 0x8214E608u;
inline constexpr uint32_t kOnlineSessionDelete = 0x8214E678u;
inline constexpr uint32_t kOnlineStateClearNine = 0x8214F660u;
inline constexpr uint32_t kOnlineStateRelease = 0x8214F690u;
inline constexpr uint32_t kOrderedMapConstruct = 0x8214AA18u;
inline constexpr uint32_t kOrderedMapDestruct = 0x8214C930u;
inline constexpr uint32_t kGarageCarReset = 0x82110448u;
inline constexpr uint32_t kPtrListClear = 0x820ACF88u;
inline constexpr uint32_t kResetBaseTable = 0x8224FB10u;
inline constexpr uint32_t kVectorDestruct = 0x820900C0u;

// The platform libraries' and the runtime library's own initialisers, which
// the table holds but this build leaves to those libraries.
inline const std::vector<uint32_t> kLibraryInitialisers = {
    0x825DA090, 0x825DA0A0, 0x825DA0B8, 0x825DA0F0, 0x825DA140,
    0x825DABC8, 0x825DAC00, 0x825DAC10, 0x825DAC48, 0x825DAC58,
};

// The program's function table in the image's lookup table, as the runtime
// places it at start-up, so that indirect calls reach the translations.
void PlaceProgramFunctions(const test_support::GuestImage& image);
// atexit as a recorder answering 0, and fakes for the callees not built.
void BindStartupEdges(test_support::FakeCallees& fakes);
// The image as the start-up walk finds it: the constants one and zero, the
// table of initialisers and the texts the initialisers read.
void LayOutTitleStartup(const test_support::GuestImage& image);
// The shader entries' texts, which the entries' source words point at.
void WriteShaderTexts(const test_support::GuestImage& image);
uint32_t ShaderText(uint32_t table, uint32_t entry);
uint32_t ShaderTextLength(uint32_t table, uint32_t entry);

class StartupTest : public testing::Test {
protected:
    StartupTest();
    ~StartupTest() override;

    uint8_t* base() const { return image_.base(); }
    template <class T>
    T Read(uint32_t address) const { return image_.Read<T>(address); }
    template <class T>
    void Write(uint32_t address, T value) const { image_.Write<T>(address, value); }
    void Fill(uint32_t address, uint32_t size, uint8_t value = kDirt) const;

    // Runs a translated function from the test's context; checks r1 comes back.
    uint64_t Run(PPCFunc* function, uint64_t r3 = 0);
    // Lays out the title's table of initialisers and runs the start-up walk.
    uint64_t WalkTitleTable();

    // The exit-time functions atexit was given, in registration order.
    std::vector<uint32_t> Registered() const;
    // The blocks handed to free.
    std::vector<uint32_t> Freed() const;
    // r3 of every call of a fake, in call order.
    std::vector<uint32_t> ObjectsOf(uint32_t fake) const;

    void WriteShaderTexts() const { static_init_test::WriteShaderTexts(image_); }

    test_support::GuestImage image_;
    test_support::FakeCallees fakes_{image_};
    PPCContext ctx_ = test_support::MakeContext();
    uint32_t next_block_ = test_support::kScratch + 0x100000u;
    bool fail_allocations_ = false;

private:
    bool saved_c_runtime_ = false;
};

}  // namespace static_init_test
