// The registry as the program's 179 flag definitions leave it before any input:
// the program's own flags and the graphics library's two, each with the name,
// type, default, category and lifecycle it must have, in link order.
#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "all_flag_headers.h"
#include "kivo/cvar.h"

namespace {
namespace QEL_TEST_UNIT {

using kivo::cvar::FlagInfo;
using kivo::cvar::FlagType;
using kivo::cvar::Lifecycle;

// One row of flag_table.inc. A null help means the table does not quote the text, and the help
// test skips that row.
struct Expected {
    const char* name;
    FlagType type;
    const char* default_value;
    const char* category;
    const char* help;  // the exact help text, where the tables quote it whole
};

// The order of the rows is part of what is tested: row i is compared with the i-th program flag,
// so a new flag needs its row at its place in link order. A row put elsewhere makes each row
// between the two places fail.
const Expected kExpected[] = {
#include "flag_table.inc"
};

// A row sets the one pointer that fits its flag's type and leaves the others null. The accessor
// test tries bool_value, then int_value, and calls text_value when both are null. The functions
// return references, so a later read sees what the registry has stored since.
struct Accessors {
    const char* name;
    kivo::cvar::BoolValue& (*bool_value)();
    kivo::cvar::IntValue& (*int_value)();
    kivo::cvar::TextValue& (*text_value)();
};

// Unlike kExpected, these rows are looked up by name, so their order does not matter.
const Accessors kAccessors[] = {
#include "flag_accessors.inc"
};

// The runtime library registers flags of its own, in the category "Runtime";
// they are not the program's.
std::vector<FlagInfo> ProgramFlags() {
    std::vector<FlagInfo> flags = kivo::cvar::ListFlags();
    // erase_if keeps the order of the flags that stay, which the tests of registration order rely
    // on.
    std::erase_if(flags, [](const FlagInfo& f) { return f.category == "Runtime"; });
    return flags;
}

const char* TypeName(FlagType type) {
    switch (type) {
        case FlagType::kBool: return "bool";
        case FlagType::kInt32: return "int";
        case FlagType::kText: return "text";
    }
    // Reached only by a value outside the three cases. In the totals test it would count as a
    // fourth type and fail the size check.
    return "?";
}

bool StartsWith(const std::string& text, std::string_view prefix) { return text.starts_with(prefix); }

// The bare native_renderer needs its own comparison because the prefix ends in an underscore:
// native_renderer_show_resolve is caught by the prefix, native_renderer by the name, and
// native_heap by neither, so it counts as a switch.
bool IsAreaSwitch(const std::string& name) {
    // native_renderer starts the renderer; it stands in for no guest function.
    return StartsWith(name, "native_") && name != "native_renderer" && !StartsWith(name, "native_renderer_");
}

TEST(FlagRegistry, MatchesTheTablesInRegistrationOrder) {
    const std::vector<FlagInfo> flags = ProgramFlags();
    ASSERT_EQ(std::size(kExpected), 179u);
    // Must stop the test on a mismatch, since the loop indexes kExpected by the registry's size.
    ASSERT_EQ(flags.size(), std::size(kExpected));
    for (size_t i = 0; i < flags.size(); ++i) {
        const Expected& want = kExpected[i];
        const FlagInfo& got = flags[i];
        SCOPED_TRACE("flag " + std::to_string(i) + ": " + want.name);
        EXPECT_EQ(got.name, want.name);
        // Compared as words so that a failure prints "bool" or "int" instead of an enum's number.
        EXPECT_STREQ(TypeName(got.type), TypeName(want.type));
        EXPECT_EQ(got.default_value, want.default_value);
        EXPECT_EQ(got.category, want.category);
    }
}

TEST(FlagRegistry, QuotedHelpTextsAreExact) {
    std::map<std::string, std::string> help;
    for (const FlagInfo& f : ProgramFlags()) help[f.name] = f.help;
    int quoted = 0;
    for (const Expected& want : kExpected) {
        if (!want.help) continue;
        ++quoted;
        // Checked before the lookup below, because operator[] would insert an empty text for a
        // name that is not registered.
        ASSERT_TRUE(help.contains(want.name)) << want.name;
        EXPECT_EQ(help[want.name], want.help) << want.name;
    }
    // Keeps the test from passing on nothing: if the tables lost their quoted texts, the loop
    // would skip every row without a failure.
    EXPECT_GT(quoted, 120);
}

TEST(FlagRegistry, EveryHelpTextIsOneLine) {
    for (const FlagInfo& f : ProgramFlags()) {
        EXPECT_FALSE(f.help.empty()) << f.name;
        EXPECT_EQ(f.help.find('\n'), std::string::npos) << f.name;
        EXPECT_NE(f.help.front(), ' ') << f.name;
        EXPECT_NE(f.help.back(), ' ') << f.name;
    }
}

TEST(FlagRegistry, TotalsByTypeAndCategory) {
    std::map<std::string, int> by_type, by_category;
    for (const FlagInfo& f : ProgramFlags()) {
        ++by_type[TypeName(f.type)];
        ++by_category[f.category];
    }
    EXPECT_EQ(by_type["bool"], 156);
    EXPECT_EQ(by_type["int"], 7);
    EXPECT_EQ(by_type["text"], 16);
    // Looking up the three names has created them if they were absent, so a size of 3 shows that
    // no other type was counted. The counts add up to the whole: 156 + 7 + 16 = 179.
    EXPECT_EQ(by_type.size(), 3u);
    EXPECT_EQ(by_category["QEL"], 176);
    EXPECT_EQ(by_category["GPU"], 3);
    EXPECT_EQ(by_category.size(), 2u);
}

TEST(FlagRegistry, NoDuplicateNames) {
    std::set<std::string> names;
    for (const FlagInfo& f : ProgramFlags()) EXPECT_TRUE(names.insert(f.name).second) << f.name;
    EXPECT_EQ(names.size(), 179u);
    // Nor does a program flag take a name of the runtime library's.
    for (const FlagInfo& f : kivo::cvar::ListFlags()) {
        if (f.category == "Runtime") {
            EXPECT_FALSE(names.contains(f.name)) << f.name;
        }
    }
}

TEST(FlagRegistry, TheRuntimeLibrarysFlagsAreThereToo) {
    std::set<std::string> runtime;
    for (const FlagInfo& f : kivo::cvar::ListFlags())
        if (f.category == "Runtime") runtime.insert(f.name);
    for (const char* name : {"game_data_root", "user_data_root", "update_data_root", "cache_root", "metadata_root",
                             "log_file", "log_level", "log_verbose", "fullscreen", "audio_mute", "audio_maxqframes",
                             "kivocrt_heap_size_mb"})
        EXPECT_TRUE(runtime.contains(name)) << name;
    // Together with the twelve names found above, this count leaves no room for another flag in
    // the category.
    EXPECT_EQ(runtime.size(), 12u);
}

TEST(FlagRegistry, EveryAreaSwitchIsABoolDefaultingToTrue) {
    int switches = 0;
    for (const FlagInfo& f : ProgramFlags()) {
        if (!IsAreaSwitch(f.name)) continue;
        ++switches;
        EXPECT_EQ(f.type, FlagType::kBool) << f.name;
        EXPECT_EQ(f.default_value, "true") << f.name;
    }
    // The loop passes over a switch whose name has lost its prefix; only this count notices it.
    EXPECT_EQ(switches, 41);
}

TEST(FlagRegistry, AreaSwitchHelpTextsNameWhatTheyStandIn) {
    // The native areas' switches name guest functions and say how
    // close the native results are; native_audio and native_allocate_slots are
    // switches of another kind.
    for (const FlagInfo& f : ProgramFlags()) {
        if (!IsAreaSwitch(f.name) || f.name == "native_audio" || f.name == "native_allocate_slots") continue;
        EXPECT_NE(f.help.find("sub_"), std::string::npos) << f.name;
        // The checks grow stricter downwards, and each continue drops a flag from the ones that
        // follow: these two must name a guest function but are excused from the exactness wording
        // and the harness.
        if (f.name == "native_heap" || f.name == "native_cockpit_dials") continue;  // the table promises no exactness
        const bool exactness = f.help.find("same results") != std::string::npos ||
                               f.help.find("the same ") != std::string::npos;
        EXPECT_TRUE(exactness) << f.name;
        if (f.name == "native_nearest_lights") continue;  // its quoted text cites no harness
        EXPECT_NE(f.help.find("--run_harnesses="), std::string::npos) << f.name;
    }
}

TEST(FlagRegistry, EveryLogFlagIsABoolDefaultingToFalse) {
    int logs = 0;
    for (const FlagInfo& f : ProgramFlags()) {
        if (!StartsWith(f.name, "log_")) continue;
        ++logs;
        EXPECT_EQ(f.type, FlagType::kBool) << f.name;
        EXPECT_EQ(f.default_value, "false") << f.name;
    }
    // The runtime library's log_file, log_level and log_verbose share the prefix, but ProgramFlags
    // has already dropped them.
    EXPECT_EQ(logs, 37);
}

TEST(FlagRegistry, TestingFlagsAreMarked) {
    std::set<std::string> testing;
    for (const FlagInfo& f : ProgramFlags())
        if (StartsWith(f.help, "Testing:")) testing.insert(f.name);
    // Equality of sets works both ways: a seventh flag marked "Testing:" fails just as a lost mark
    // does.
    EXPECT_EQ(testing, (std::set<std::string>{"skip_intro", "attract_after_s", "debug_hide",
                                               "render_only_update_handlers", "render_only_skip",
                                               "debug_zero_owners"}));
}

TEST(FlagRegistry, OnlyGpuPluginIsReadAtLaunch) {
    for (const FlagInfo& f : ProgramFlags()) {
        if (f.name == "gpu_plugin") {
            EXPECT_EQ(f.lifecycle, Lifecycle::kReadAtLaunch);
            // Pins the enumerator's number as well, so reordering the enum fails here even though
            // the comparison by name still holds.
            EXPECT_EQ(static_cast<uint32_t>(f.lifecycle), 0u);
        } else {
            EXPECT_EQ(f.lifecycle, Lifecycle::kLive) << f.name;
            EXPECT_EQ(static_cast<uint32_t>(f.lifecycle), 1u) << f.name;
        }
    }
}

TEST(FlagRegistry, TheGraphicsLibrarysFlagsRegisterLast) {
    const std::vector<FlagInfo> flags = ProgramFlags();
    // Guards the unsigned subtractions below, which would wrap with fewer than three flags. With
    // 179 the indices are 176, 177 and 178.
    ASSERT_GE(flags.size(), 3u);
    EXPECT_EQ(flags[flags.size() - 3].name, "gpu_plugin");
    EXPECT_EQ(flags[flags.size() - 2].name, "half_pixel_offset");
    EXPECT_EQ(flags[flags.size() - 1].name, "resolve_resolution_scale_fill_half_pixel_offset");
}

TEST(FlagRegistry, EveryValuePrintsItsDefaultBeforeInput) {
    for (const FlagInfo& f : ProgramFlags()) EXPECT_EQ(f.value, f.default_value) << f.name;
}

TEST(FlagRegistry, EdgeDefaultsOfParts108To110) {
    auto value = [](std::string_view name) {
        auto f = kivo::cvar::FindFlag(name);
        // An unknown name gives a text that none of the expectations use, so it shows up as a
        // failed comparison instead of a read of an empty optional.
        return f ? f->value : std::string("<missing>");
    };
    EXPECT_EQ(value("attract_after_s"), "0");
    EXPECT_EQ(value("input_mappers_by_tick"), "true");
    EXPECT_EQ(value("max_fps"), "0");
    EXPECT_EQ(value("find_per_frame_state_interval_ms"), "2000");
    EXPECT_EQ(value("xbox_gamma"), "off");
    EXPECT_EQ(value("native_renderer_show_resolve"), "-1");
    EXPECT_EQ(value("width"), "0");
    EXPECT_EQ(value("height"), "0");
    EXPECT_EQ(value("gpu_plugin"), "");
    EXPECT_EQ(value("blend_while_drawing"), "false");
}

// Each area's flags.h reaches the value its flag's registry entry parses into
// and prints from.
TEST(FlagAccessors, EveryAccessorReachesItsRegisteredValue) {
    ASSERT_EQ(std::size(kAccessors), 179u);
    for (const Accessors& a : kAccessors) {
        SCOPED_TRACE(a.name);
        auto before = kivo::cvar::FindFlag(a.name);
        ASSERT_TRUE(before.has_value());
        std::string other;
        if (a.bool_value) {
            ASSERT_EQ(before->type, FlagType::kBool);
            EXPECT_EQ(kivo::cvar::PrintBoolText(a.bool_value().get()), before->value);
            // The opposite of the current value, so that the set below is sure to change
            // something.
            other = a.bool_value().get() ? "false" : "true";
        } else if (a.int_value) {
            ASSERT_EQ(before->type, FlagType::kInt32);
            EXPECT_EQ(kivo::cvar::PrintIntText(a.int_value().get()), before->value);
            other = "12345";
        } else {
            ASSERT_EQ(before->type, FlagType::kText);
            EXPECT_EQ(a.text_value().get(), before->value);
            other = "probe,82000000";
        }
        // Equal values before this point prove little, since many flags share a default: an
        // accessor wired to another log flag would also read "false". Setting the flag by name and
        // reading the change through the accessor shows that both reach the same storage.
        ASSERT_TRUE(kivo::cvar::SetFlag(a.name, other, kivo::cvar::Source::kCommandLine));
        if (a.bool_value) {
            EXPECT_EQ(kivo::cvar::PrintBoolText(a.bool_value().get()), other);
        } else if (a.int_value) {
            EXPECT_EQ(a.int_value().get(), 12345);
        } else {
            EXPECT_EQ(a.text_value().get(), other);
        }
        // From the set to the restore the checks are EXPECTs, so a mismatch is reported and the
        // default is still put back.
        EXPECT_EQ(kivo::cvar::FindFlag(a.name)->value, other);
        // Put the default back, for any test that runs after this one in the same process.
        ASSERT_TRUE(kivo::cvar::SetFlag(a.name, before->default_value, kivo::cvar::Source::kCommandLine));
        EXPECT_EQ(kivo::cvar::FindFlag(a.name)->value, before->default_value);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
