// The switches and log flags the engine graphics and the native graphics
// device read: each registered once, a bool of category "QEL", with its
// default and its help text exactly.
#include <gtest/gtest.h>

#include <string>

#include "kivo/cvar.h"

namespace engine_graphics_test {
namespace {
namespace QEL_TEST_UNIT {

// One row of the table below. Type and category are not fields because the test body holds them
// fixed for every row; a flag of another type or category would need a new field here. All three
// members are plain C strings, so a row with its default and help swapped still compiles and shows
// up only when the test runs.
struct FlagCase {
    // Serves twice: as the key looked up in the registry and as the suffix of the generated test's
    // name. It therefore has to be unique in the table and made of letters, digits and
    // underscores, which is what GoogleTest accepts in a parameter name.
    const char* name;
    // The default as text, \"true\" or \"false\", since that is the form it is compared in.
    const char* default_value;
    const char* help;
};

// Carries no set-up of its own; it exists to hand one FlagCase to each test instance, so every
// flag passes or fails by itself and can be picked out with a test filter.
class GraphicsFlags : public testing::TestWithParam<FlagCase> {};

// The check runs from the table to the registry only. A registered flag without a row here goes
// unnoticed, so a new switch is covered only once its row is added.
TEST_P(GraphicsFlags, AreRegisteredOnceWithTheirDefaultAndHelp) {
    const FlagCase& want = GetParam();
    int found = 0;
    // The loop goes through the whole list and does not stop at the first match, because a second
    // registration of the same name can be seen only by counting on.
    for (const kivo::cvar::FlagInfo& flag : kivo::cvar::ListFlags()) {
        if (flag.name != want.name) continue;
        ++found;
        // These are EXPECT rather than ASSERT checks, so one run reports every field that differs,
        // and the loop still reaches the count at the end.
        EXPECT_EQ(flag.type, kivo::cvar::FlagType::kBool);
        EXPECT_EQ(flag.category, "QEL");
        // This is the registered default; the test does not look at a value set for the current
        // run.
        EXPECT_EQ(flag.default_value, want.default_value);
        // The whole text is compared, down to spaces and the final full stop: the help of
        // native_device_state ends with one, that of native_command_list does not. A reworded help
        // text has to be changed in both places.
        EXPECT_EQ(flag.help, want.help);
    }
    // Also catches a missing flag. With no match the loop body skips every entry, none of the
    // checks above runs, and found stays 0; without this line such a flag would pass.
    EXPECT_EQ(found, 1);
}

// Each help text is a row of adjacent literals that the compiler joins into one string with
// nothing between them. The line breaks can move freely, but the space at the end of a piece
// belongs to the text: without it, \"Flip \" and \"sub_8258C9C0\" would run together and the
// comparison would fail. The native_ switches are expected on by default, the log_ flags and
// refcount_global_lock off. The lambda at the end names each instance after its flag, so a failure
// shows the flag's name instead of an index.
INSTANTIATE_TEST_SUITE_P(
    EngineGraphicsAndDevice, GraphicsFlags,
    testing::Values(
        FlagCase{"native_command_list", "true",
                 "Run the graphics library's command list functions (CommandList's constructor sub_8258C960, Flip "
                 "sub_8258C9C0, BeginTick sub_8258C998, OpenChunk sub_8258C9D0, CloseChunk sub_8258CA50, ChunkSlots "
                 "sub_8258CA88, AllocateVertices sub_8258CB08, AllocateBytes sub_8258CB98, AllocateResolve "
                 "sub_8258CC30) natively instead of through the translated code (same results; checked by "
                 "--run_harnesses=command_list)"},
        FlagCase{"native_allocate_slots", "true",
                 "Allocate command list slots natively instead of through the translated CommandList::AllocateSlots "
                 "(same results, without its guest stack frame)"},
        FlagCase{"log_overlay_uploads", "false",
                 "Log every shader constant upload the race overlays recorded, as replayed, 12 frames every 3 s"},
        FlagCase{"log_slot_callers", "false",
                 "Log which code allocates command list slots for constants, once a second"},
        FlagCase{"log_recording_by_pass", "false",
                 "Log, for each code allocating command slots, its allocations per logic pass and per render-only "
                 "pass (in races), every 2 s"},
        FlagCase{"native_billboards", "true",
                 "Run the light glows' billboard functions (the material's set-up, sub_8209F5A0 and sub_8209F5C8; "
                 "the vertices, sub_8209C6E0) natively instead of through the translated code (same results; "
                 "checked by --run_harnesses=billboards)"},
        FlagCase{"native_device_state", "true",
                 "Run the graphics device's state setters (docs/functions/device-state.md: the render state setters "
                 "sub_822A1260 to sub_822A2A50, the sampler state setters sub_822A2A70 to sub_822A33F0, "
                 "Device::GetRenderState_ViewportEnable sub_822A2470, GetViewport sub_822A3740, SetStreamSource "
                 "sub_822A3758, SetIndices sub_822A3908, SetTexture sub_822A6008, SetBlendControl sub_822A3B30, the "
                 "shader constants sub_822A81F8, sub_822A8308 and sub_822A8470, SetFVF sub_822AA0E8 with "
                 "VertexDeclaration::FromFvf sub_822A6A88, SetScissorRect sub_822A3450, ScissorTestEnable "
                 "sub_822A3D20, SetViewport sub_822A3518, SetSurfaceInfo sub_822A3C88, SetRenderTarget sub_822A3D30 "
                 "with SetRenderTarget_External sub_822A4340, SetDepthStencilSurface sub_822A4060, the packet "
                 "writers SetDefaultState sub_822ACB90, DirtyAllState sub_822A3B90, sub_8229B7D8, "
                 "SetShaderGprAllocation sub_822A8A60 with sub_8229F680 and SetGammaRamp sub_822A3A20 without their "
                 "packets, sub_822B0C38 dropped, with SetScreenScissor sub_822A0F80 dropped; the fence list's flush "
                 "left to the originals) natively instead of through the translated code (the same writes to the "
                 "register shadow and the dirty masks; checked by --run_harnesses=device_state)."},
        FlagCase{"native_graphics_resources", "true",
                 "Run the graphics library's resources (docs/functions/graphics-resources.md: Resource::GetType "
                 "sub_822A6180, Texture::Format sub_822A44A8, GpuFormat::BlockSize sub_822A4410, Texture::BaseSize "
                 "sub_822A4348, TextureLayout::LevelCount sub_822A4530, Surface::EdramTiles sub_8209AD68, "
                 "TextureLayout::LevelSize sub_822A45B8, Texture::LevelDesc sub_822A4F60 with Texture::LevelLayout "
                 "sub_822A4B98, Texture::GetLevelDesc sub_822A5B78, Surface::GetDesc sub_822A5F50, "
                 "TextureLayout::Sizes sub_822A46C8, TextureHeader::Set sub_822A5608, Texture::LevelOffset "
                 "sub_822A4FF0 with TextureLayout::MipTailOffset sub_822A4A40, XGSetTextureHeader sub_8235A920 with "
                 "XGSetTextureHeaderEx sub_8235A720; Device::CreateTexture sub_822A5D08 and Texture::GetSurfaceLevel "
                 "sub_822A5B80, with --native_heap; Resource::Lock sub_822A63F8 and Resource::Unlock sub_822A6630 "
                 "(their fence wait, cache flush packet and data cache flush dropped) with Texture::LockLevel "
                 "sub_822A54B0, Texture::LockRect sub_822A5578, Texture::LockRectLevel sub_822A5C38, "
                 "Surface::LockRect sub_822A5FE8, Texture::Unlock sub_822A43E0, Surface::Unlock sub_822A43F8, "
                 "VertexBuffer::Lock sub_822A68F8 and Unlock sub_822A6958, IndexBuffer::Lock sub_822A6A18 and "
                 "Unlock sub_822A6A78; Resource::Destroy sub_822A6210 (its fence waits dropped), with --native_heap; "
                 "Device::CreateSurface sub_822A5E28 with SurfaceHeader::Set sub_822A5910, with --native_heap; "
                 "Device::CreateVertexBuffer sub_822A6830 and Device::CreateIndexBuffer sub_822A6968, with "
                 "--native_heap; Device::GetRenderTarget sub_822A3998, Device::GetDepthStencilSurface sub_822A39E0, "
                 "Device::GetStreamSource sub_822A3880; Resource::Destroy's surface case sub_822A6268, with "
                 "--native_heap; Edram::Alloc sub_822B5EF8, with --native_heap, with Edram::NextRun sub_822B5C90 "
                 "and Edram::Mark sub_822B5D70, and Edram::Free sub_822B5EA8, under a std::mutex in place of the "
                 "kernel's critical section) natively instead of through the translated code (the same results; "
                 "checked by --run_harnesses=graphics_resources). Those reached only from native callers have no "
                 "adapters, and the flag switches their callers: sub_822A44A8, sub_822A4F60, sub_822A4B98, "
                 "sub_822A5910, sub_822B5EF8, sub_822B5EA8, sub_822B5C90, sub_822B5D70, sub_822A4530, "
                 "sub_822A46C8, sub_822A4A40, sub_822A4348, sub_822A45B8, sub_8235A720, sub_822A5608, "
                 "sub_822A63F8, sub_822A6630, sub_822A54B0, sub_822A5578, sub_822A6268"},
        FlagCase{"native_video_output", "true",
                 "Run the video output's device lock (docs/functions/video-output.md: VideoOutput::VideoOutput "
                 "sub_8258DB18, VideoOutput::LockDevice sub_8258D8C8, VideoOutput::UnlockDevice sub_8258D908, over "
                 "a host std::binary_semaphore in place of the game's semaphore at +224; "
                 "Device::AcquireThreadOwnership sub_8229D9D0, Device::ReleaseThreadOwnership sub_8229DA10, the "
                 "current thread's id sub_825B9A60) natively instead of through the translated code (the same "
                 "results, the semaphore's bytes aside; checked by --run_harnesses=video_output). Set at launch: "
                 "the constructor and the lock switch together."},
        FlagCase{"refcount_global_lock", "false",
                 "Let the graphics library's AddRef and Release take the recompiler's global lock as before (they're "
                 "lock-free otherwise)"}),
    [](const testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace engine_graphics_test
