// Runtime set-up: the lookup table from the function table, the kernel state
// and the configured systems.
#include <gtest/gtest.h>

#include <memory>

#include "guest/indirect_call.h"
#include "kivo/guest_execution.h"
#include "runtime_kernel/kernel_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace runtime_kernel_test;

// Checks what Setup makes of its inputs: guest addresses become callable functions, a kernel state
// appears, and the configured factories are called and their systems kept. Each test passes a
// function table, and sometimes a config, through the fixture's SetUpWith, then reads the result
// back from runtime_ or guest::FindFunction. The stubs are compared by address and not called;
// their different r3 values give them different bodies, so a linker that folds identical functions
// cannot merge two of them.
void FirstFunction(PPCContext& ctx, uint8_t*) { ctx.r3 = 1; }
void EntryFunction(PPCContext& ctx, uint8_t*) { ctx.r3 = 2; }
void LastFunction(PPCContext& ctx, uint8_t*) { ctx.r3 = 3; }
void BoundOutsideTheTable(PPCContext& ctx, uint8_t*) { ctx.r3 = 4; }

class RuntimeSetupTest : public RuntimeFixture {};

TEST_F(RuntimeSetupTest, EveryFunctionOfTheTableIsFoundByAnIndirectCall) {
    SetUpWith({{kCodeBase, &FirstFunction}, {kTitleEntry, &EntryFunction}, {0x825FA000u, &LastFunction}});

    PPCContext ctx{};
    EXPECT_EQ(guest::FindFunction(ctx, base(), kCodeBase), &FirstFunction);
    EXPECT_EQ(guest::FindFunction(ctx, base(), kTitleEntry), &EntryFunction);
    EXPECT_EQ(guest::FindFunction(ctx, base(), 0x825FA000u), &LastFunction);
}

TEST_F(RuntimeSetupTest, AnAddressOutsideTheTableGoesToTheResolver) {
    SetUpWith({{kTitleEntry, &EntryFunction}});
    // The address is one 4-byte instruction past the only table entry, so the table has no
    // function for it. BindFunction takes no runtime, so the test removes the binding by hand at
    // its end.
    kivo::runtime::BindFunction(kTitleEntry + 4, &BoundOutsideTheTable);

    PPCContext ctx{};
    EXPECT_EQ(guest::FindFunction(ctx, base(), kTitleEntry + 4), &BoundOutsideTheTable);
    // The lookup leaves the address it was asked for in the context, which shows that the resolver
    // was used and not a table entry.
    EXPECT_EQ(ctx.resolve_target, kTitleEntry + 4);
    kivo::runtime::UnbindFunction(kTitleEntry + 4);
}

TEST_F(RuntimeSetupTest, OwnsTheKernelStateAndMemoryAfterward) {
    EXPECT_EQ(runtime_->kernel_state(), nullptr);
    SetUpWith({});
    // Stops the test on null, since the next lines go through this pointer.
    ASSERT_NE(runtime_->kernel_state(), nullptr);
    EXPECT_EQ(runtime_->kernel_state()->runtime(), runtime_.get());
    EXPECT_EQ(runtime_->kernel_state()->memory(), runtime_->memory());
    EXPECT_EQ(runtime_->kernel_state()->membase(), base());
    // The default config names no systems, so set-up must leave all three empty.
    EXPECT_EQ(runtime_->input_system(), nullptr);
    EXPECT_EQ(runtime_->audio_system(), nullptr);
    EXPECT_EQ(runtime_->graphics_system(), nullptr);
}

// Does just enough to be constructed; the test looks only at which object the runtime ends up
// holding.
class FakeGraphics : public kivo::system::IGraphicsSystem {
public:
    uint32_t Setup(kivo::ui::WindowedAppContext&) override { return 0; }
    kivo::ui::Presenter* presenter() override { return nullptr; }
    kivo::system::GraphicsProvider* provider() override { return nullptr; }
    void InitializeShaderStorage(const std::filesystem::path&, uint32_t, bool) override {}
};

TEST_F(RuntimeSetupTest, CallsTheConfiguredFactoriesAndTakesTheGraphicsSystem) {
    // These start at null or false, so a callback that set-up leaves out fails the checks below.
    kivo::Runtime* initialised_runtime = nullptr;
    kivo::system::KernelState* initialised_kernel = nullptr;
    kivo::runtime::FunctionDispatcher* audio_dispatcher = nullptr;
    bool input_asked_with = false;
    auto graphics = std::make_unique<FakeGraphics>();
    // Taken before the move into the config, after which the unique_ptr is empty.
    FakeGraphics* graphics_given = graphics.get();

    kivo::RuntimeConfig config;
    config.graphics_system = std::move(graphics);
    // The three callbacks hold references to locals of this test, so they may run only while its
    // body does.
    config.kernel_initializer = [&](kivo::Runtime* runtime, kivo::system::KernelState* kernel) {
        initialised_runtime = runtime;
        initialised_kernel = kernel;
    };
    config.audio_system_factory = [&](kivo::runtime::FunctionDispatcher* dispatcher) {
        audio_dispatcher = dispatcher;
        return kivo::audio::sdl::SDLAudioSystem::Create(dispatcher);
    };
    config.input_system_factory = [&](bool with_keyboard) {
        input_asked_with = with_keyboard;
        return kivo::input::CreateDefaultInputSystem(with_keyboard);
    };
    SetUpWith({}, std::move(config));

    EXPECT_EQ(initialised_runtime, runtime_.get());
    EXPECT_EQ(initialised_kernel, runtime_->kernel_state());
    // Checked first because two null pointers would pass the comparison on the next line.
    ASSERT_NE(audio_dispatcher, nullptr);
    EXPECT_EQ(audio_dispatcher, runtime_->function_dispatcher());
    EXPECT_NE(runtime_->audio_system(), nullptr);
    EXPECT_TRUE(input_asked_with);
    EXPECT_NE(runtime_->input_system(), nullptr);
    EXPECT_EQ(runtime_->graphics_system(), graphics_given);
}

TEST_F(RuntimeSetupTest, KeepsTheFiveRoots) {
    // SetUpWith is not called here: the roots can be read before there is a kernel state.
    EXPECT_EQ(runtime_->game_data_root(), folder_.path());
    EXPECT_EQ(runtime_->user_data_root(), folder_.path() / "user");
    EXPECT_EQ(runtime_->update_data_root(), folder_.path() / "update");
    EXPECT_EQ(runtime_->cache_root(), folder_.path() / "cache");
    EXPECT_EQ(runtime_->metadata_root(), folder_.path() / "metadata");
}

TEST_F(RuntimeSetupTest, ACodeSizeBeyondTheWindowIsRefused) {
    TestImage image({});
    kivo::PPCImageInfo info = image.info();
    // Only the size is changed, to 3.75 GiB of the 4 GiB that 32-bit addresses span, so the
    // refusal comes from it alone.
    info.code_size = 0xF0000000u;
    EXPECT_EQ(runtime_->Setup(info, {}), kivo::kStatusInvalidImageFormat);
    EXPECT_EQ(runtime_->kernel_state(), nullptr);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
