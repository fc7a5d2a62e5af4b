// The switch: off, every override runs its translated body and no native
// logs; on, each native's first call logs "native running (game): <label>"
// once, the natives reached only from other natives included.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/log.h"
#include "forms_fixture.h"
#include "post_effects/calls.h"
#include "post_effects/flags.h"
#include "post_effects/once_lines.h"
#include "post_effects/overrides.h"
#include "post_effects/releases.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"

extern "C" void __real_sub_82135AA8(PPCContext& ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

using namespace post_effects_forms;
namespace pe = post_effects;

const char* const kLabels[] = {
    "sub_82133AE8 PostEffects::Get",
    "sub_82133A08 PostEffects::MarkUpdated",
    "sub_8215B690 Race::ToggleEffects",
    "sub_82133A38 PostEffects::ToggleNoHistory",
    "sub_8212EDE0 ScreenObject::ToggleHidden",
    "sub_82133A70 PostEffects::DestroyRace",
    "sub_821332F0 RenderTextures::Release",
    "sub_82133070 RenderTexture::Release",
    "sub_82133C60 PostEffect::ReleaseSurface",
    "sub_82133340 PostEffect::RecordBeginStates",
    "sub_82133608 PostEffect::RecordEndStates",
    "sub_82133790 PostEffect::RecordTargets",
    "sub_82133D00 PostEffect::RecordPixelConstants",
    "sub_82133D70 PostEffect::RecordPixelBool",
    "sub_82133DD8 PostEffect::RecordTexelSize",
    "sub_82133E30 PostEffect::AddQuad",
    "sub_82133F58 PostEffect::RecordResolve",
    "sub_82135AA8 TargetFilter::TargetFilter",
};

size_t Count(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// Each override by its guest address.
PPCFunc* OverrideOf(uint32_t address) {
    switch (address) {
        case pe::fn::kGet: return &sub_82133AE8;
        case pe::fn::kMarkUpdated: return &sub_82133A08;
        case pe::fn::kDestroyRace: return &sub_82133A70;
        case pe::fn::kToggleEffects: return &sub_8215B690;
        case 0x82133340u: return &sub_82133340;
        case 0x82133608u: return &sub_82133608;
        case 0x82133790u: return &sub_82133790;
        case 0x82133D00u: return &sub_82133D00;
        case 0x82133D70u: return &sub_82133D70;
        case 0x82133DD8u: return &sub_82133DD8;
        case 0x82133E30u: return &sub_82133E30;
        case 0x82133F58u: return &sub_82133F58;
        // The override behind the suite's stand-in of the constructor, which
        // would otherwise take a body bound at its address first.
        case pe::fn::kTargetFilterConstruct: return &__real_sub_82135AA8;
    }
    ADD_FAILURE() << "no override at " << address;
    return nullptr;
}

// A shared render texture with two references: its release drops one and
// touches no heap.
constexpr uint32_t kTextureWord = 0x45700000u;

// The target filter's constructor builds a record at kFilter from slot 12's
// descriptor, its surface taken from the native heap.
constexpr uint32_t kFilter = 0x45780000u;

PPCContext ContextFor(uint32_t address) {
    if (address == pe::fn::kToggleEffects) return CallContext(kRace);
    if (address != pe::fn::kTargetFilterConstruct) return CallContext(1);
    PPCContext ctx = CallContext(kFilter);
    ctx.r4 = pe::descriptor::At(12);
    return ctx;
}

constexpr const char* kCallsBegin = "switch test: the calls begin";

// Every native's once-flag as at process start.
void ForgetFirstCalls() {
    namespace once = pe::once;
    for (guest::OnceLabel* label :
         {&once::kGet, &once::kMarkUpdated, &once::kToggleEffects, &once::kToggleNoHistory, &once::kToggleHidden,
          &once::kDestroyRace, &once::kRenderTexturesRelease, &once::kRenderTextureRelease, &once::kReleaseSurface,
          &once::kRecordBeginStates, &once::kRecordEndStates, &once::kRecordTargets, &once::kRecordPixelConstants,
          &once::kRecordPixelBool, &once::kRecordTexelSize, &once::kAddQuad, &once::kRecordResolve,
          &once::kTargetFilterConstruct})
        label->flag.store(0);
}

// Runs every override twice and the natives without one twice, in a child
// process (the once-flags are the process's), and answers the log.
std::string LogOfCalls(bool on) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("qel-post-effects-once-" + std::to_string(getpid()) + (on ? "-on" : "-off") + ".log");
    const auto calls = [&] {
        // Other tests of this process may have run natives before the fork:
        // their once-flags are cleared, and the lines the process kept
        // pending before the file come before the mark, after which only
        // this run's lines follow.
        ForgetFirstCalls();
        base::StartLogFile(path.string(), "info");
        base::WriteLogLine(base::LogLevel::kInfo, "qel", kCallsBegin);
        test_support::ScopedSwitch flag(FLAGS_native_post_effects_storage_(), on);
        FormsImage s(ConstantSet::kScrambled);
        test_support::FreshHeap heap(s.image);
        s.PlaceEffect(1, {});
        s.image.Write<uint32_t>(kRace + pe::race_record::kScreenObjects[0], kScreenObjects);
        const uint32_t texture = pe::render_texture::Shared(3);
        s.image.Write<uint32_t>(texture + pe::render_texture::kCount, 2 * 2);
        s.image.Write<uint32_t>(texture + pe::render_texture::kIndex, 3);
        s.image.Write<uint32_t>(kTextureWord, texture);
        for (int round = 0; round < 2; ++round) {
            for (const auto& row : pe::kOverrides) {
                PPCContext ctx = ContextFor(row.address);
                OverrideOf(row.address)(ctx, s.image.base());
                s.PlaceEffect(1, {});
            }
            if (on) {
                PPCContext ctx = CallContext(0);
                pe::RenderTexturesRelease(s.image.base(), kTextureWord);
                pe::ReleaseSurface(s.image.base(), kEntryR1 - 112, kTextureWord + 4,
                                   hooks::PostEffectsReleaseSurface(ctx, s.image.base()));
            }
        }
    };
    EXPECT_EXIT(
        {
            calls();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(path);
    const std::string log = text.str();
    const size_t mark = log.find(kCallsBegin);
    EXPECT_NE(mark, std::string::npos) << "the run's mark";
    return mark == std::string::npos ? std::string() : log.substr(mark);
}

TEST(Switch, EachNativeLogsItsLabelOnceOnItsFirstCall) {
    const std::string log = LogOfCalls(true);
    for (const char* label : kLabels)
        EXPECT_EQ(Count(log, std::string("native running (game): ") + label + "\n"), 1u) << label;
}

TEST(Switch, OffNoNativeLogs) {
    const std::string log = LogOfCalls(false);
    for (const char* label : kLabels) EXPECT_EQ(Count(log, label), 0u) << label;
}

// Off, each override runs its translated body (bound here as a recording
// fake); on, never. The recording helpers' bodies stay the translations in
// this suite (their tests run them); their switch is checked against the
// translations in recording_forms_test.cpp.
bool BodyBound(uint32_t address) {
    return address == pe::fn::kGet || address == pe::fn::kMarkUpdated || address == pe::fn::kDestroyRace ||
           address == pe::fn::kToggleEffects || address == pe::fn::kTargetFilterConstruct;
}

TEST(Switch, OffEveryOverrideRunsTheTranslatedBody) {
    for (bool on : {false, true}) {
        test_support::ScopedSwitch flag(FLAGS_native_post_effects_storage_(), on);
        FormsImage s(ConstantSet::kPlausible);
        test_support::FreshHeap heap(s.image);  // the target filter's native needs it
        for (const auto& row : pe::kOverrides) {
            if (BodyBound(row.address)) s.fakes.BindBody(row.address);
        }
        for (const auto& row : pe::kOverrides) {
            if (!BodyBound(row.address)) continue;
            PPCContext ctx = ContextFor(row.address);
            OverrideOf(row.address)(ctx, s.image.base());
            EXPECT_EQ(s.fakes.CallCount(row.address), on ? 0u : 1u) << row.name << (on ? " on" : " off");
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
