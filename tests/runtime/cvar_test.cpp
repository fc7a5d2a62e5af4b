// The flag registry (kivo::cvar) and the value rules: parse and
// print of each type with their edge cases, registration and unregistration
// through the registrar, the command line, the environment and the configuration
// file with their precedence, and the change callbacks. Every flag here is
// test-local (category "Test") and every test uses flags of its own, so that the
// tests pass whether they run one per process or all in one.
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kivo/cvar.h"

namespace cvar = kivo::cvar;
using cvar::FlagRegistrar;
using cvar::FlagType;
using cvar::Lifecycle;
using cvar::Source;

// Flags whose values the parse and print tables drive directly.
KIVO_DEFINE_BOOL_FLAG(cvar_test_bool, false, "Test: a bool flag.", "Test")
KIVO_DEFINE_INT_FLAG(cvar_test_int, 42, "Test: an int flag.", "Test")
KIVO_DEFINE_TEXT_FLAG(cvar_test_text, "start", "Test: a text flag.", "Test")

// Flags that nothing changes.
KIVO_DEFINE_BOOL_FLAG(cvar_test_untouched_bool, true, "Test: never set.", "Test")
KIVO_DEFINE_INT_FLAG(cvar_test_untouched_int, -7, "Test: never set.", "Test")
KIVO_DEFINE_TEXT_FLAG(cvar_test_untouched_text, "8210B018,8220C1E0", "Test: never set.", "Test")
KIVO_DEFINE_TEXT_FLAG(cvar_test_untouched_empty, "", "Test: never set.", "Test")

// A flag whose name a second registrar claims (and is refused).
KIVO_DEFINE_INT_FLAG(cvar_test_claimed, 5, "Test: registered first.", "Test")

// Precedence: one flag per order of the sources.
KIVO_DEFINE_INT_FLAG(cvar_test_prec_0, 0, "Test: precedence.", "Test")
KIVO_DEFINE_INT_FLAG(cvar_test_prec_1, 0, "Test: precedence.", "Test")
KIVO_DEFINE_INT_FLAG(cvar_test_prec_2, 0, "Test: precedence.", "Test")
KIVO_DEFINE_INT_FLAG(cvar_test_prec_3, 0, "Test: precedence.", "Test")
KIVO_DEFINE_INT_FLAG(cvar_test_prec_4, 0, "Test: precedence.", "Test")
KIVO_DEFINE_INT_FLAG(cvar_test_prec_5, 0, "Test: precedence.", "Test")
KIVO_DEFINE_INT_FLAG(cvar_test_prec_env_file, 0, "Test: precedence.", "Test")
KIVO_DEFINE_INT_FLAG(cvar_test_prec_file_env, 0, "Test: precedence.", "Test")

// Refused values from each source.
KIVO_DEFINE_INT_FLAG(cvar_test_bad_cmd, 42, "Test: bad values.", "Test")
KIVO_DEFINE_INT_FLAG(cvar_test_bad_env, 42, "Test: bad values.", "Test")
KIVO_DEFINE_INT_FLAG(cvar_test_bad_file, 42, "Test: bad values.", "Test")

// The command line.
KIVO_DEFINE_BOOL_FLAG(cvar_test_alone_bool, false, "Test: --name alone.", "Test")
KIVO_DEFINE_INT_FLAG(cvar_test_alone_int, 3, "Test: --name alone.", "Test")
KIVO_DEFINE_TEXT_FLAG(cvar_test_cmd_text, "", "Test: command-line text.", "Test")
KIVO_DEFINE_TEXT_FLAG(cvar_test_cmd_empty, "full", "Test: command-line text.", "Test")
KIVO_DEFINE_INT_FLAG(cvar_test_after_unknown, 0, "Test: set next to unknown flags.", "Test")

// The environment.
KIVO_DEFINE_BOOL_FLAG(cvar_test_env_bool, false, "Test: environment.", "Test")
KIVO_DEFINE_TEXT_FLAG(cvar_test_env_text, "", "Test: environment.", "Test")

// The configuration file.
KIVO_DEFINE_BOOL_FLAG(cvar_test_toml_bool, false, "Test: TOML.", "Test")
KIVO_DEFINE_INT_FLAG(cvar_test_toml_int, 0, "Test: TOML.", "Test")
KIVO_DEFINE_TEXT_FLAG(cvar_test_toml_text, "", "Test: TOML.", "Test")
KIVO_DEFINE_INT_FLAG(cvar_test_toml_nested, 0, "Test: TOML.", "Test")
KIVO_DEFINE_INT_FLAG(cvar_test_toml_broken, 11, "Test: TOML.", "Test")

// Change callbacks.
KIVO_DEFINE_TEXT_FLAG(cvar_test_watched, "a", "Test: watched.", "Test")
KIVO_DEFINE_INT_FLAG(cvar_test_watched_int, 1, "Test: watched.", "Test")

namespace {
namespace QEL_TEST_UNIT {

// Storage for registrations made inside the tests.
cvar::IntValue& ShadowStorage() {
    // Built on the first call, so the registrar that runs at static start-up can use it whatever
    // the initialisation order. Its 9 matches the default in the refused entries, and tests read 9
    // back after a refusal, so nothing may set this value.
    static cvar::IntValue value{9};
    return value;
}
// Shared by the scoped and the moved registrar tests. A function rather than an object, because
// the entry helpers take its address as a template argument and build their parse and print
// callbacks around it.
cvar::BoolValue& MovedStorage() {
    static cvar::BoolValue value{false};
    return value;
}
cvar::TextValue& LaunchStorage() {
    static cvar::TextValue value{""};
    return value;
}

// A second registrar for a taken name, at static start-up like the program's.
FlagRegistrar refused_at_startup{
    cvar::IntEntry<&ShadowStorage>("cvar_test_claimed", "Test", 9, "Test: refused at start-up.")};

// Runs Init over a command line of texts; answers the positional arguments.
std::vector<std::string> RunInit(std::vector<std::string> args) {
    // The program's name has to go in before any pointer is taken: inserting moves the strings,
    // and short ones keep their characters inside the string object, so earlier data() pointers
    // would dangle.
    args.insert(args.begin(), "qel");
    std::vector<char*> argv;
    // By reference, so the pointers lead into args itself and not into a copy that dies with each
    // turn of the loop.
    for (auto& a : args) argv.push_back(a.data());
    // Ends the array with a null as main's argv does, but argc does not count it:
    // RunInit({"--a=1"}) passes argc 2 with {"qel", "--a=1", nullptr}.
    argv.push_back(nullptr);
    return cvar::Init(static_cast<int>(args.size()), argv.data());
}

// Sets one environment variable for the duration of a scope.
class ScopedEnv {
public:
    // The parameter has been moved from by the time the body runs, so the body must read name_.
    // The final 1 lets setenv replace a value that is already there.
    ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
        setenv(name_.c_str(), value.c_str(), 1);
    }
    // Removes the variable instead of putting an earlier value back, so use it with names that
    // nothing outside the test relies on.
    ~ScopedEnv() { unsetenv(name_.c_str()); }

private:
    std::string name_;
};

// The variable is gone again when this returns, while the flag keeps what it was given. A later
// ApplyEnvironment in the same process therefore does not apply the same text a second time.
void ApplyEnv(const std::string& name, const std::string& value) {
    ScopedEnv env(name, value);
    cvar::ApplyEnvironment();
}

// A TOML file that is removed with the object.
class TomlFile {
public:
    // The process id keeps test processes that run side by side apart, and the serial keeps files
    // of one process apart.
    explicit TomlFile(const std::string& contents) {
        static int serial = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("qel_cvar_test_" + std::to_string(getpid()) + "_" + std::to_string(serial++) + ".toml");
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // contents are on disk before LoadConfig opens the path.
        std::ofstream(path_) << contents;
    }
    // Uses the error_code form of remove because an exception must not leave a destructor. A file
    // that is already gone is no problem either.
    ~TomlFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The answer is computed before the file object is destroyed, so the file exists for the whole of
// the load and is deleted right after it.
bool LoadToml(const std::string& contents) {
    TomlFile file(contents);
    return cvar::LoadConfig(file.path());
}

// Returns a marker text for a missing flag, so that a failed lookup cannot be mistaken for a text
// flag whose value is empty.
std::string ValueOf(std::string_view name) {
    auto info = cvar::FindFlag(name);
    return info ? info->value : std::string("<unregistered>");
}

// ---------------------------------------------------------------- defaults

TEST(FlagValues, PrintEqualsTheDefaultBeforeAnyInput) {
    for (const char* name : {"cvar_test_untouched_bool", "cvar_test_untouched_int", "cvar_test_untouched_text",
                             "cvar_test_untouched_empty"}) {
        auto info = cvar::FindFlag(name);
        // Must be an ASSERT: the next line dereferences the lookup's result.
        ASSERT_TRUE(info) << name;
        EXPECT_EQ(info->value, info->default_value) << name;
    }
    EXPECT_EQ(cvar::FindFlag("cvar_test_untouched_bool")->default_value, "true");
    EXPECT_EQ(cvar::FindFlag("cvar_test_untouched_int")->default_value, "-7");
    EXPECT_EQ(cvar::FindFlag("cvar_test_untouched_text")->default_value, "8210B018,8220C1E0");
    EXPECT_EQ(cvar::FindFlag("cvar_test_untouched_empty")->default_value, "");
    // The values are right before anything registers or parses: constant
    // initialisation for bool and int, the first call for text.
    EXPECT_TRUE(FLAGS_cvar_test_untouched_bool_storage_().get());
    EXPECT_EQ(FLAGS_cvar_test_untouched_int_storage_().get(), -7);
    EXPECT_EQ(FLAGS_cvar_test_untouched_text_storage_().get(), "8210B018,8220C1E0");
}

// The enumerators are also compared as numbers (bool 0, int 1, text 6, live 1). Reordering the
// enums would still compile but would fail here.
TEST(FlagValues, EntriesDescribeTheirFlags) {
    auto b = cvar::FindFlag("cvar_test_untouched_bool");
    auto i = cvar::FindFlag("cvar_test_untouched_int");
    auto t = cvar::FindFlag("cvar_test_untouched_text");
    ASSERT_TRUE(b && i && t);
    EXPECT_EQ(b->type, FlagType::kBool);
    EXPECT_EQ(static_cast<uint32_t>(b->type), 0u);
    EXPECT_EQ(i->type, FlagType::kInt32);
    EXPECT_EQ(static_cast<uint32_t>(i->type), 1u);
    EXPECT_EQ(t->type, FlagType::kText);
    EXPECT_EQ(static_cast<uint32_t>(t->type), 6u);
    EXPECT_EQ(b->category, "Test");
    EXPECT_EQ(b->help, "Test: never set.");
    EXPECT_EQ(b->lifecycle, Lifecycle::kLive);
    EXPECT_EQ(static_cast<uint32_t>(b->lifecycle), 1u);
}

// These entries are only built, not registered, so the names x, y and z do not reach the registry.
// The default text comes from the helper's argument and not from the storage: ShadowStorage holds
// 9 while the entry says "-1".
TEST(FlagValues, EntriesFromTheHelpersFillEveryField) {
    cvar::FlagEntry e = cvar::IntEntry<&ShadowStorage>("x", "QEL", -1, "h");
    EXPECT_EQ(e.default_value, "-1");
    EXPECT_NE(e.parse, nullptr);
    EXPECT_NE(e.print, nullptr);
    // An ASSERT because the callback is called on the next line: the helper has to supply a
    // do-nothing callback rather than leave the field empty.
    ASSERT_NE(e.on_change, nullptr);
    e.on_change("anything");  // does nothing
    EXPECT_EQ(e.lifecycle, Lifecycle::kLive);
    EXPECT_FALSE(e.lower_bound.has_value());
    EXPECT_FALSE(e.upper_bound.has_value());
    EXPECT_TRUE(e.choices.empty());
    EXPECT_FALSE(static_cast<bool>(e.validator));
    EXPECT_EQ(e.reserved_byte, 0);
    EXPECT_EQ(e.reserved_word, 0u);
    EXPECT_EQ(cvar::BoolEntry<&MovedStorage>("y", "QEL", true, "h").default_value, "true");
    EXPECT_EQ(cvar::TextEntry<&LaunchStorage>("z", "QEL", "", "h").default_value, "");
}

// ---------------------------------------------------------------- bool

struct BoolCase {
    const char* text;
    bool value;
};

// Parsing a bool refuses nothing. Of these texts only "1", "yes" and "true" give true; other
// capitals, surrounding spaces, "on" and the empty text give false. An unrecognised text therefore
// switches a flag off instead of leaving it as it was.
TEST(FlagValues, BoolParseTable) {
    const BoolCase cases[] = {
        {"1", true},      {"yes", true},  {"true", true},   {"True", false}, {"YES", false}, {"on", false},
        {"0", false},     {"no", false},  {"false", false}, {" true", false}, {"", false},   {"true ", false},
        {"TRUE", false},  {"y", false},   {"2", false},
    };
    for (const BoolCase& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        EXPECT_EQ(cvar::ParseBoolText(c.text), c.value);
        // Through the flag's own parse callback, from the opposite value: always accepted.
        FLAGS_cvar_test_bool_storage_().set(!c.value);
        EXPECT_TRUE(cvar::ParseBool<&FLAGS_cvar_test_bool_storage_>(c.text));
        EXPECT_EQ(FLAGS_cvar_test_bool_storage_().get(), c.value);
        // Through the registry, as a source would.
        FLAGS_cvar_test_bool_storage_().set(!c.value);
        // The same source may set a flag repeatedly, so one row does not block the next.
        // Afterwards the flag is held by the command line, and any later test that sets it through
        // the registry needs that source too.
        EXPECT_TRUE(cvar::SetFlag("cvar_test_bool", c.text, Source::kCommandLine));
        EXPECT_EQ(FLAGS_cvar_test_bool_storage_().get(), c.value);
        EXPECT_EQ(ValueOf("cvar_test_bool"), c.value ? "true" : "false");
    }
}

TEST(FlagValues, BoolPrintsTrueOrFalse) {
    EXPECT_EQ(cvar::PrintBoolText(true), "true");
    EXPECT_EQ(cvar::PrintBoolText(false), "false");
    ASSERT_TRUE(cvar::ParseBool<&FLAGS_cvar_test_bool_storage_>("yes"));
    EXPECT_EQ(cvar::PrintBool<&FLAGS_cvar_test_bool_storage_>(), "true");
    ASSERT_TRUE(cvar::ParseBool<&FLAGS_cvar_test_bool_storage_>("1"));
    EXPECT_EQ(cvar::PrintBool<&FLAGS_cvar_test_bool_storage_>(), "true");
    // The answer says that the text was accepted, not what it means: the flag was true from "1",
    // and "on" is accepted and turns it to false.
    ASSERT_TRUE(cvar::ParseBool<&FLAGS_cvar_test_bool_storage_>("on"));
    EXPECT_EQ(cvar::PrintBool<&FLAGS_cvar_test_bool_storage_>(), "false");
}

// ---------------------------------------------------------------- int

struct IntCase {
    // The printed form is kept apart from the input because printing starts from the stored
    // number: "007" is stored as 7 and prints as "7".
    const char* text;
    int32_t value;
    const char* printed;
};

// An optional minus and then digits are read, and reading stops at the first other character:
// "30fps" gives 30, "12 34" gives 12, and "0x10" gives 0 because it stops at the x. Leading zeros
// do not count towards overflow, however many there are.
TEST(FlagValues, IntAcceptedTable) {
    const IntCase cases[] = {
        {"2000", 2000, "2000"},
        {"-1", -1, "-1"},
        {"30fps", 30, "30"},
        {"60fps", 60, "60"},
        {"0x10", 0, "0"},
        {"007", 7, "7"},
        {"0", 0, "0"},
        {"-0", 0, "0"},
        {"12 34", 12, "12"},
        {"2147483647", 2147483647, "2147483647"},
        {"-2147483648", -2147483647 - 1, "-2147483648"},
        {"00000000000000000000000000001", 1, "1"},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        auto parsed = cvar::ParseIntText(c.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, c.value);
        // Starts from a number other than the expected one, so that a parse that stores nothing is
        // noticed. 43 is there for a row whose own value is 42.
        FLAGS_cvar_test_int_storage_().set(c.value == 42 ? 43 : 42);
        EXPECT_TRUE(cvar::ParseInt<&FLAGS_cvar_test_int_storage_>(c.text));
        EXPECT_EQ(FLAGS_cvar_test_int_storage_().get(), c.value);
        EXPECT_EQ(cvar::PrintInt<&FLAGS_cvar_test_int_storage_>(), c.printed);
        FLAGS_cvar_test_int_storage_().set(c.value == 42 ? 43 : 42);
        EXPECT_TRUE(cvar::SetFlag("cvar_test_int", c.text, Source::kCommandLine));
        EXPECT_EQ(ValueOf("cvar_test_int"), c.printed);
    }
}

// Refused are texts with no digit directly after the optional minus, with a leading plus or white
// space, or with a number outside 32 bits. 2147483648 and -2147483649 lie one past each end.
// 4294967296 would become 0 if cut to 32 bits, and the twenty-digit numbers do not fit in 64 bits
// either.
TEST(FlagValues, IntRejectedTableLeavesTheValue) {
    const char* cases[] = {"+5", "", "-", "abc", " 5", "\t5", "--5", "x1", "2147483648", "-2147483649",
                           "99999999999999999999", "-99999999999999999999", "4294967296"};
    for (const char* text : cases) {
        SCOPED_TRACE(std::string("text '") + text + "'");
        EXPECT_FALSE(cvar::ParseIntText(text).has_value());
        // None of the texts contains 1234, so a parse that stores a partial or clamped number
        // before it fails would show.
        FLAGS_cvar_test_int_storage_().set(1234);
        EXPECT_FALSE(cvar::ParseInt<&FLAGS_cvar_test_int_storage_>(text));
        EXPECT_EQ(FLAGS_cvar_test_int_storage_().get(), 1234);
        EXPECT_FALSE(cvar::SetFlag("cvar_test_int", text, Source::kCommandLine));
        EXPECT_EQ(FLAGS_cvar_test_int_storage_().get(), 1234);
        EXPECT_EQ(ValueOf("cvar_test_int"), "1234");
    }
}

TEST(FlagValues, IntPrintsTheShortestDecimalForm) {
    EXPECT_EQ(cvar::PrintIntText(0), "0");
    EXPECT_EQ(cvar::PrintIntText(7), "7");
    EXPECT_EQ(cvar::PrintIntText(-1), "-1");
    EXPECT_EQ(cvar::PrintIntText(2147483647), "2147483647");
    // The smallest int is written as a subtraction because 2147483648 on its own does not fit in
    // an int.
    EXPECT_EQ(cvar::PrintIntText(-2147483647 - 1), "-2147483648");
}

// ---------------------------------------------------------------- text

TEST(FlagValues, TextStoresTheWholeText) {
    // Text is stored as it comes: no trimming, no splitting at "=", no special meaning for a
    // leading "--" or for "off", and bytes outside ASCII pass through.
    const char* cases[] = {"", "8210B018,8220C1E0", "  spaced  ", "a=b=c", "--not_a_flag", "ünïcödé", "off"};
    for (const char* text : cases) {
        SCOPED_TRACE(std::string("text '") + text + "'");
        // A non-empty start matters for the empty row, which has to clear the value and not merely
        // be skipped.
        FLAGS_cvar_test_text_storage_().set("something else");
        EXPECT_TRUE(cvar::ParseText<&FLAGS_cvar_test_text_storage_>(text));
        EXPECT_EQ(FLAGS_cvar_test_text_storage_().get(), text);
        EXPECT_EQ(cvar::PrintText<&FLAGS_cvar_test_text_storage_>(), text);
        EXPECT_EQ(FLAGS_cvar_test_text_storage_().empty(), *text == '\0');
        FLAGS_cvar_test_text_storage_().set("something else");
        EXPECT_TRUE(cvar::SetFlag("cvar_test_text", text, Source::kCommandLine));
        EXPECT_EQ(ValueOf("cvar_test_text"), text);
    }
}

// ---------------------------------------------------------------- registrar

TEST(FlagRegistrar, RefusedDuplicateKeepsItsDefaultAndUnregistersNothing) {
    // The registrar built at start-up for the taken name was refused.
    EXPECT_TRUE(refused_at_startup.registered_name().empty());
    {
        // Lives in an inner scope so that its destructor runs before the checks below. If it
        // unregistered by the name it asked for instead of the name it obtained, the first flag
        // would disappear here.
        FlagRegistrar refused(cvar::IntEntry<&ShadowStorage>("cvar_test_claimed", "Test", 9, "Test: refused."));
        EXPECT_TRUE(refused.registered_name().empty());
        // The name still leads to the first registration, so 77 lands in that flag's storage and
        // ShadowStorage stays at 9.
        ASSERT_TRUE(cvar::SetFlag("cvar_test_claimed", "77", Source::kCommandLine));
        EXPECT_EQ(FLAGS_cvar_test_claimed_storage_().get(), 77);
        EXPECT_EQ(ShadowStorage().get(), 9);  // the refused flag's value keeps its default
    }
    // The refused registrar is gone; the flag registered first is still there, unchanged.
    auto info = cvar::FindFlag("cvar_test_claimed");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->help, "Test: registered first.");
    EXPECT_EQ(info->default_value, "5");
    EXPECT_EQ(info->value, "77");
    EXPECT_EQ(ShadowStorage().get(), 9);
    int found = 0;
    // Each comparison adds 0 or 1. A total of 1 shows that the refused entries were not listed
    // beside the first one.
    for (const auto& f : cvar::ListFlags()) found += f.name == "cvar_test_claimed";
    EXPECT_EQ(found, 1);
}

TEST(FlagRegistrar, RefusedIncompleteEntryIsNotRegistered) {
    {
        // Has a name but no parse or print callback. The registrar below is the opposite case,
        // with both callbacks and no name; both are refused, and their destructors must cope with
        // having nothing to unregister.
        FlagRegistrar no_parse(cvar::FlagEntry{.name = "cvar_test_incomplete"});
        EXPECT_TRUE(no_parse.registered_name().empty());
        EXPECT_FALSE(cvar::FindFlag("cvar_test_incomplete"));
        FlagRegistrar no_name(cvar::FlagEntry{.parse = &cvar::ParseInt<&ShadowStorage>,
                                              .print = &cvar::PrintInt<&ShadowStorage>});
        EXPECT_TRUE(no_name.registered_name().empty());
    }
    EXPECT_FALSE(cvar::FindFlag("cvar_test_incomplete"));
    EXPECT_EQ(cvar::RegisterFlag(cvar::FlagEntry{}).registered, false);
}

TEST(FlagRegistrar, LifecycleOnARefusedRegistrarTouchesNoOtherEntry) {
    {
        // A refused registrar holds no name, so lifecycle() has no entry to change. If it looked
        // up the requested name instead, the first flag would turn to kReadAtLaunch and the last
        // check would fail.
        FlagRegistrar refused =
            FlagRegistrar(cvar::IntEntry<&ShadowStorage>("cvar_test_claimed", "Test", 9, "Test: refused."))
                .lifecycle(Lifecycle::kReadAtLaunch);
        EXPECT_TRUE(refused.registered_name().empty());
    }
    ASSERT_TRUE(cvar::FindFlag("cvar_test_claimed"));
    EXPECT_EQ(cvar::FindFlag("cvar_test_claimed")->lifecycle, Lifecycle::kLive);
}

TEST(FlagRegistrar, UnregistersItsFlagWhenDestroyed) {
    {
        FlagRegistrar registrar(cvar::BoolEntry<&MovedStorage>("cvar_test_scoped", "Test", false, "Test: scoped."));
        EXPECT_EQ(registrar.registered_name(), "cvar_test_scoped");
        EXPECT_TRUE(cvar::FindFlag("cvar_test_scoped"));
    }
    EXPECT_FALSE(cvar::FindFlag("cvar_test_scoped"));
    // Once the registrar is gone the name is unknown to SetFlag too. Only the registry entry goes
    // away; the storage is static and remains.
    EXPECT_FALSE(cvar::SetFlag("cvar_test_scoped", "true", Source::kCommandLine));
}

TEST(FlagRegistrar, MovedFromRegistrarDoesNotUnregisterTheFlag) {
    // The storage is static and may still hold a value from elsewhere, so it is reset. The true
    // read further down can then only come from this test's "yes".
    MovedStorage().set(false);
    {
        // Held by pointer so that the moved-from registrar can be destroyed while the one that
        // took over is still alive.
        auto first = std::make_unique<FlagRegistrar>(
            cvar::BoolEntry<&MovedStorage>("cvar_test_moved", "Test", false, "Test: moved."));
        EXPECT_EQ(first->registered_name(), "cvar_test_moved");
        FlagRegistrar second(std::move(*first));
        // Reading the moved-from object is intended: the move has to leave its name empty, since
        // that is what keeps its destructor from removing the flag.
        EXPECT_TRUE(first->registered_name().empty());
        EXPECT_EQ(second.registered_name(), "cvar_test_moved");
        first.reset();  // the moved-from registrar dies
        ASSERT_TRUE(cvar::FindFlag("cvar_test_moved"));
        EXPECT_TRUE(cvar::SetFlag("cvar_test_moved", "yes", Source::kCommandLine));
        EXPECT_TRUE(MovedStorage().get());
    }
    // The registrar it was moved into unregisters it.
    EXPECT_FALSE(cvar::FindFlag("cvar_test_moved"));
}

TEST(FlagRegistrar, LifecycleIsSetOnTheRegisteredEntryAndSurvivesTheMove) {
    {
        // The chained call works on a temporary that dies at the end of this statement. Ownership
        // of the registration must have passed to launch by then, or the temporary's destructor
        // would unregister the flag at once.
        FlagRegistrar launch =
            FlagRegistrar(cvar::TextEntry<&LaunchStorage>("cvar_test_launch", "GPU", "", "Test: read at launch."))
                .lifecycle(Lifecycle::kReadAtLaunch);
        // The temporary is gone; the flag is still registered, with lifecycle 0.
        EXPECT_EQ(launch.registered_name(), "cvar_test_launch");
        auto info = cvar::FindFlag("cvar_test_launch");
        ASSERT_TRUE(info);
        EXPECT_EQ(info->lifecycle, Lifecycle::kReadAtLaunch);
        EXPECT_EQ(static_cast<uint32_t>(info->lifecycle), 0u);
        EXPECT_EQ(info->category, "GPU");
        // The lifecycle does not make SetFlag refuse: a flag marked kReadAtLaunch still stores a
        // new value at run time.
        EXPECT_TRUE(cvar::SetFlag("cvar_test_launch", "rariv", Source::kCommandLine));
        EXPECT_EQ(LaunchStorage().get(), "rariv");
    }
    EXPECT_FALSE(cvar::FindFlag("cvar_test_launch"));
}

// Static objects of one source file are initialised in the order of their definitions, so the
// expected list follows the definitions above. The prefix filter leaves out other flags. A new
// flag with this prefix has to be added to the list as well.
TEST(FlagRegistrar, ListsFlagsInRegistrationOrder) {
    std::vector<std::string> ours;
    for (const auto& f : cvar::ListFlags())
        if (f.name.starts_with("cvar_test_prec_")) ours.push_back(f.name);
    EXPECT_EQ(ours, (std::vector<std::string>{"cvar_test_prec_0", "cvar_test_prec_1", "cvar_test_prec_2",
                                              "cvar_test_prec_3", "cvar_test_prec_4", "cvar_test_prec_5",
                                              "cvar_test_prec_env_file", "cvar_test_prec_file_env"}));
}

// ---------------------------------------------------------------- sources and precedence

enum class From { kCommandLine, kEnvironment, kFile };

void SetFrom(From from, const std::string& name, int value) {
    switch (from) {
        case From::kCommandLine:
            RunInit({"--" + name + "=" + std::to_string(value)});
            break;
        case From::kEnvironment: {
            // Builds the variable's name from the flag's: cvar_test_prec_0 becomes
            // QEL_CVAR_TEST_PREC_0. The cast to unsigned char is needed because toupper is
            // undefined for negative values other than EOF.
            std::string env = "QEL_";
            for (char c : name) env += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            ApplyEnv(env, std::to_string(value));
            break;
        }
        case From::kFile:
            // ASSERT_TRUE needs a function that returns void, and on failure it leaves only this
            // helper, not the test that called it.
            ASSERT_TRUE(LoadToml(name + " = " + std::to_string(value) + "\n"));
            break;
    }
}

// The numbers rise with the strength of the source, so the expected result is the largest one
// written. None is 0, the flags' default, so a flag that no source reached is told apart.
int ValueFrom(From from) {
    switch (from) {
        case From::kCommandLine: return 3;
        case From::kEnvironment: return 2;
        case From::kFile: return 1;
    }
    return 0;
}

// One row per flag, because a flag remembers the source that set it. Reusing a flag would let the
// command line of one row block the weaker sources of the next.
struct Order {
    const char* flag;
    std::vector<From> sources;
    int expected;
};

class Precedence : public ::testing::TestWithParam<Order> {};

TEST_P(Precedence, StrongerSourceWinsWhateverTheOrder) {
    const Order& order = GetParam();
    // For cvar_test_prec_1 the command line stores 3, then the file's 1 and the environment's 2
    // are refused. For cvar_test_prec_5 the value climbs from 1 to 2 to 3. Both end at 3.
    for (From from : order.sources) SetFrom(from, order.flag, ValueFrom(from));
    EXPECT_EQ(ValueOf(order.flag), std::to_string(order.expected));
}

using F = From;
// The first six rows are the 3! = 6 orders of the three sources. The last two leave the command
// line out, since its win would otherwise hide how the environment and the file rank against each
// other.
INSTANTIATE_TEST_SUITE_P(
    AllOrders, Precedence,
    ::testing::Values(Order{"cvar_test_prec_0", {F::kCommandLine, F::kEnvironment, F::kFile}, 3},
                      Order{"cvar_test_prec_1", {F::kCommandLine, F::kFile, F::kEnvironment}, 3},
                      Order{"cvar_test_prec_2", {F::kEnvironment, F::kCommandLine, F::kFile}, 3},
                      Order{"cvar_test_prec_3", {F::kEnvironment, F::kFile, F::kCommandLine}, 3},
                      Order{"cvar_test_prec_4", {F::kFile, F::kCommandLine, F::kEnvironment}, 3},
                      Order{"cvar_test_prec_5", {F::kFile, F::kEnvironment, F::kCommandLine}, 3},
                      Order{"cvar_test_prec_env_file", {F::kEnvironment, F::kFile}, 2},
                      Order{"cvar_test_prec_file_env", {F::kFile, F::kEnvironment}, 2}));

TEST(FlagSources, WeakerSourceIsRefusedAfterAStrongerOne) {
    // Directly through SetFlag, on a flag of its own.
    ASSERT_TRUE(cvar::SetFlag("cvar_test_toml_broken", "20", Source::kEnvironment));
    // False here means that the source was too weak, although "30" is a valid number. An equal or
    // stronger source is accepted, as the next calls show.
    EXPECT_FALSE(cvar::SetFlag("cvar_test_toml_broken", "30", Source::kConfigFile));
    EXPECT_EQ(ValueOf("cvar_test_toml_broken"), "20");
    EXPECT_TRUE(cvar::SetFlag("cvar_test_toml_broken", "21", Source::kEnvironment));  // the same source again
    EXPECT_EQ(ValueOf("cvar_test_toml_broken"), "21");
    EXPECT_TRUE(cvar::SetFlag("cvar_test_toml_broken", "11", Source::kCommandLine));
    EXPECT_EQ(ValueOf("cvar_test_toml_broken"), "11");
}

TEST(FlagSources, BadIntFromTheCommandLineKeepsTheOldValue) {
    RunInit({"--cvar_test_bad_cmd=abc"});
    EXPECT_EQ(FLAGS_cvar_test_bad_cmd_storage_().get(), 42);
    // Moves the flag off its default first, so that the loop can tell keeping the last good value
    // (7) from falling back to the default (42).
    RunInit({"--cvar_test_bad_cmd=7"});
    EXPECT_EQ(FLAGS_cvar_test_bad_cmd_storage_().get(), 7);
    for (const char* bad : {"abc", "", "+1", "2147483648", "fast"}) {
        RunInit({std::string("--cvar_test_bad_cmd=") + bad});
        EXPECT_EQ(FLAGS_cvar_test_bad_cmd_storage_().get(), 7) << bad;
    }
}

TEST(FlagSources, BadIntFromTheEnvironmentKeepsTheOldValue) {
    ApplyEnv("QEL_CVAR_TEST_BAD_ENV", "abc");
    EXPECT_EQ(FLAGS_cvar_test_bad_env_storage_().get(), 42);
    ApplyEnv("QEL_CVAR_TEST_BAD_ENV", "7");
    EXPECT_EQ(FLAGS_cvar_test_bad_env_storage_().get(), 7);
    // An empty text leaves the variable present with an empty value, which an int flag refuses
    // like any other text without digits.
    for (const char* bad : {"abc", "", " 8", "-2147483649"}) {
        ApplyEnv("QEL_CVAR_TEST_BAD_ENV", bad);
        EXPECT_EQ(FLAGS_cvar_test_bad_env_storage_().get(), 7) << bad;
    }
}

TEST(FlagSources, BadIntFromTheFileKeepsTheOldValue) {
    // The answer tells whether the document could be read, not whether the flags took their
    // values: a refused value still gives true.
    EXPECT_TRUE(LoadToml("cvar_test_bad_file = \"abc\"\n"));
    EXPECT_EQ(FLAGS_cvar_test_bad_file_storage_().get(), 42);
    EXPECT_TRUE(LoadToml("cvar_test_bad_file = 7\n"));
    EXPECT_EQ(FLAGS_cvar_test_bad_file_storage_().get(), 7);
    // TOML integers have 64 bits, so 3000000000 is valid in the file but too large for the flag.
    // It has to be refused and not cut down, which would give -1294967296. Arrays, booleans and
    // non-numeric strings are refused as well.
    for (const char* bad : {"\"abc\"", "3000000000", "-3000000000", "\"\"", "[1, 2]", "true"}) {
        LoadToml(std::string("cvar_test_bad_file = ") + bad + "\n");
        EXPECT_EQ(FLAGS_cvar_test_bad_file_storage_().get(), 7) << bad;
    }
}

TEST(FlagSources, NameAloneSetsABoolTrue) {
    ASSERT_FALSE(FLAGS_cvar_test_alone_bool_storage_().get());
    RunInit({"--cvar_test_alone_bool"});
    EXPECT_TRUE(FLAGS_cvar_test_alone_bool_storage_().get());
    EXPECT_EQ(ValueOf("cvar_test_alone_bool"), "true");
    // Any other flag needs a value: it stays as it was.
    RunInit({"--cvar_test_alone_int"});
    // Had the bare name been taken as the text "true" or as an empty one, the int parser would
    // refuse it too; either way the 3 stays.
    EXPECT_EQ(FLAGS_cvar_test_alone_int_storage_().get(), 3);
    RunInit({"--cvar_test_alone_bool=false"});
    EXPECT_FALSE(FLAGS_cvar_test_alone_bool_storage_().get());
}

TEST(FlagSources, CommandLineTextsAndPositionalArguments) {
    // What does not have the form of a flag is returned in its original order, including "-x" and
    // a bare "--". The "--" does not end the flags: the argument after it is still applied.
    auto positional = RunInit({"game.xex", "--cvar_test_cmd_text=a=b,c", "second", "-x", "--", "--cvar_test_cmd_empty="});
    EXPECT_EQ(positional, (std::vector<std::string>{"game.xex", "second", "-x", "--"}));
    // The split is at the first "=", so later ones belong to the value: the name is
    // cvar_test_cmd_text and the value is "a=b,c".
    EXPECT_EQ(FLAGS_cvar_test_cmd_text_storage_().get(), "a=b,c");
    // The default is "full", so this shows that nothing after the "=" counts as an empty value and
    // not as a missing one.
    EXPECT_EQ(FLAGS_cvar_test_cmd_empty_storage_().get(), "");
    EXPECT_TRUE(RunInit({}).empty());
}

TEST(FlagSources, UnknownFlagsAreIgnored) {
    // Unknown names, and the empty name in "--=3", are swallowed: they do not appear among the
    // positional arguments and do not stop the known flag after them from being set.
    auto positional = RunInit({"--cvar_test_no_such_flag=1", "--cvar_test_no_such_flag", "--=3",
                               "--cvar_test_after_unknown=5"});
    EXPECT_TRUE(positional.empty());
    EXPECT_EQ(FLAGS_cvar_test_after_unknown_storage_().get(), 5);
    EXPECT_FALSE(cvar::FindFlag("cvar_test_no_such_flag"));
    EXPECT_FALSE(cvar::SetFlag("cvar_test_no_such_flag", "1", Source::kCommandLine));
    {
        ScopedEnv env("QEL_CVAR_TEST_NO_SUCH_FLAG", "1");
        cvar::ApplyEnvironment();
    }
    // Unknown keys and tables do not make the load fail; only the document itself decides the
    // answer.
    EXPECT_TRUE(LoadToml("cvar_test_no_such_flag = 1\nanother_unknown = \"x\"\n[unknown_table]\nkey = 2\n"));
    EXPECT_FALSE(cvar::FindFlag("cvar_test_no_such_flag"));
}

TEST(FlagSources, EnvironmentVariablesNameFlagsInCapitals) {
    ApplyEnv("QEL_CVAR_TEST_ENV_BOOL", "yes");
    EXPECT_TRUE(FLAGS_cvar_test_env_bool_storage_().get());
    ApplyEnv("QEL_CVAR_TEST_ENV_TEXT", "8210B018,8220C1E0");
    EXPECT_EQ(FLAGS_cvar_test_env_text_storage_().get(), "8210B018,8220C1E0");
    // The capital-letter variable was removed when its ApplyEnv call returned, so it cannot set
    // the flag again and hide an effect of this one. The flag is still true because a variable
    // that is absent leaves its flag alone.
    ApplyEnv("qel_cvar_test_env_bool", "false");  // not the flag's variable
    EXPECT_TRUE(FLAGS_cvar_test_env_bool_storage_().get());
}

TEST(FlagSources, TomlSetsFlagsOfEveryType) {
    EXPECT_TRUE(LoadToml("cvar_test_toml_bool = true\n"
                         "cvar_test_toml_int = -12\n"
                         "cvar_test_toml_text = \"hdtv\"\n"
                         "[some.section]\n"
                         "cvar_test_toml_nested = 99\n"));
    EXPECT_TRUE(FLAGS_cvar_test_toml_bool_storage_().get());
    EXPECT_EQ(FLAGS_cvar_test_toml_int_storage_().get(), -12);
    EXPECT_EQ(FLAGS_cvar_test_toml_text_storage_().get(), "hdtv");
    // The key stood under [some.section], and the flag was found by the key alone; the table's
    // name plays no part.
    EXPECT_EQ(FLAGS_cvar_test_toml_nested_storage_().get(), 99);
    EXPECT_TRUE(LoadToml("cvar_test_toml_bool = false\n"));
    EXPECT_FALSE(FLAGS_cvar_test_toml_bool_storage_().get());
}

TEST(FlagSources, TomlWithASyntaxErrorAnswersFalse) {
    const int before = FLAGS_cvar_test_toml_broken_storage_().get();
    EXPECT_FALSE(LoadToml("cvar_test_toml_broken = = 3\n[unclosed\n"));
    // The first line is valid by itself, yet 4 must not be stored: a document with an error
    // applies none of its values.
    EXPECT_FALSE(LoadToml("cvar_test_toml_broken = 4\ncvar_test_toml_broken = 5\n"));  // a key twice
    EXPECT_FALSE(LoadToml("\"unterminated = 1\n"));
    EXPECT_EQ(FLAGS_cvar_test_toml_broken_storage_().get(), before);
}

TEST(FlagSources, MissingOrUnreadableTomlAnswersFalse) {
    EXPECT_FALSE(cvar::LoadConfig("/nonexistent/qel_cvar_test/qel.toml"));
    EXPECT_TRUE(LoadToml(""));  // an empty file is a valid, empty document
}

TEST(FlagSources, AFolderAnswersFalse) {
    // A folder passes a plain check for existence, so LoadConfig has to turn it down by other
    // means.
    EXPECT_FALSE(cvar::LoadConfig(std::filesystem::temp_directory_path()));
}

// ---------------------------------------------------------------- change callbacks

struct Change {
    // Owning strings, because the callback is handed string_views, which do not keep their text
    // alive after the call.
    std::string name;
    std::string value;
};
// Static, because the callback captures nothing and is not unregistered by the test: it may still
// run after the test has returned.
std::vector<Change>& Changes() {
    static std::vector<Change> changes;
    return changes;
}

TEST(FlagChanges, CallbacksRunWhenTheValueChanges) {
    cvar::RegisterChangeCallback("cvar_test_watched", [](std::string_view name, std::string_view value) {
        Changes().push_back({std::string(name), std::string(value)});
    });
    Changes().clear();
    // The sources come from weakest to strongest (file, environment, command line), so each one is
    // accepted. In another order some would be refused and the count of 3 below would not be
    // reached.
    ASSERT_TRUE(cvar::SetFlag("cvar_test_watched", "b", Source::kConfigFile));
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Changes()[0].name, "cvar_test_watched");
    EXPECT_EQ(Changes()[0].value, "b");
    // The same value again is no change.
    ASSERT_TRUE(cvar::SetFlag("cvar_test_watched", "b", Source::kConfigFile));
    EXPECT_EQ(Changes().size(), 1u);
    // Each source reaches the callback.
    ApplyEnv("QEL_CVAR_TEST_WATCHED", "c");
    RunInit({"--cvar_test_watched=d"});
    ASSERT_EQ(Changes().size(), 3u);
    EXPECT_EQ(Changes()[1].value, "c");
    EXPECT_EQ(Changes()[2].value, "d");
    // A refused source changes nothing and calls nothing.
    EXPECT_TRUE(LoadToml("cvar_test_watched = \"e\"\n"));
    EXPECT_EQ(Changes().size(), 3u);
    EXPECT_EQ(ValueOf("cvar_test_watched"), "d");
}

TEST(FlagChanges, RefusedParseCallsNothing) {
    int calls = 0;
    // Static so that the lambda can reach the local counter without a capture. The pointer is
    // cleared at the end because the callback stays registered, and a later change of the flag
    // would otherwise write to a dead local.
    static int* counter = nullptr;
    counter = &calls;
    cvar::RegisterChangeCallback("cvar_test_watched_int", [](std::string_view, std::string_view) {
        if (counter) ++*counter;
    });
    EXPECT_FALSE(cvar::SetFlag("cvar_test_watched_int", "abc", Source::kCommandLine));
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(cvar::SetFlag("cvar_test_watched_int", "2", Source::kCommandLine));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(cvar::SetFlag("cvar_test_watched_int", "02", Source::kCommandLine));  // prints "2": no change
    EXPECT_EQ(calls, 1);
    counter = nullptr;
}

// A bool's change hook runs after every set(), from the registry's sources
// and from direct sets alike, and sees the value just stored.
bool* seen_by_hook = nullptr;
// The hook is a plain function without parameters, so its results go through these two globals,
// and it has to read the flag itself. seen_by_hook must point to a live bool whenever the hook is
// installed.
int hook_calls = 0;
void RecordingHook() {
    ++hook_calls;
    *seen_by_hook = FLAGS_cvar_test_bool_storage_().get();
}

TEST(FlagChanges, ABoolsHookSeesEveryStoredValueUntilRemoved) {
    bool seen = false;
    seen_by_hook = &seen;
    hook_calls = 0;
    FLAGS_cvar_test_bool_storage_().set_change_hook(&RecordingHook);
    FLAGS_cvar_test_bool_storage_().set(true);
    // The count is 1, so installing the hook did not call it; only the set() did.
    EXPECT_EQ(hook_calls, 1);
    EXPECT_TRUE(seen);
    // Parsing stores through the same set(), so a change made by way of the registry runs the hook
    // exactly once more.
    ASSERT_TRUE(cvar::SetFlag("cvar_test_bool", "false", Source::kCommandLine));
    EXPECT_EQ(hook_calls, 2);
    EXPECT_FALSE(seen);
    // Must come before the test returns: other tests set this flag too, and the hook would then
    // write through a pointer to the dead local.
    FLAGS_cvar_test_bool_storage_().set_change_hook(nullptr);
    FLAGS_cvar_test_bool_storage_().set(true);
    EXPECT_EQ(hook_calls, 2);
    seen_by_hook = nullptr;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
