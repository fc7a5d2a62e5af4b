// The flag registry. Every setting is a flag: a named, typed value with a
// default, a help text and a category. A flag's value lives in the defining
// program; the registry only keeps its entry and calls its callbacks when the
// command line, the environment or the configuration file name it.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo::cvar {

enum class FlagType : uint32_t {
    kBool = 0,
    kInt32 = 1,
    kText = 6,
};

enum class Lifecycle : uint32_t {
    kReadAtLaunch = 0,  // read once at start-up; later changes have no effect
    kLive = 1,          // read at every use
};

// Where a flag's current value came from. A value set from a stronger source
// is never overwritten by a weaker one, whatever order the sources are read in.
enum class Source : uint8_t {
    kDefault = 0,
    kConfigFile = 1,
    kEnvironment = 2,
    kCommandLine = 3,
};

using ParseFn = bool (*)(std::string_view text);
using PrintFn = std::string (*)();
using ChangeFn = void (*)(std::string_view text);

struct FlagEntry {
    std::string name;
    FlagType type = FlagType::kBool;
    std::string category;
    std::string help;
    ParseFn parse = nullptr;
    PrintFn print = nullptr;
    ChangeFn on_change = nullptr;
    Lifecycle lifecycle = Lifecycle::kLive;
    std::optional<uint64_t> lower_bound;  // unused by every flag so far
    std::optional<uint64_t> upper_bound;  // unused by every flag so far
    std::vector<std::string> choices;     // unused by every flag so far
    std::function<void()> validator;      // unused by every flag so far
    std::string default_value;            // the default as print() writes it
    uint8_t reserved_byte = 0;
    uint32_t reserved_word = 0;
};

struct RegisterResult {
    bool registered = false;
    std::string reason;  // why not, when refused
};

// Registry calls.
RegisterResult RegisterFlag(FlagEntry entry);
void UnregisterFlag(std::string_view name);

// Parses "--name=value" arguments; answers the other (positional) arguments.
std::vector<std::string> Init(int argc, char** argv);
// Parses the environment variables QEL_<NAME> for every registered flag.
void ApplyEnvironment();
// Parses a TOML file whose keys (top level or inside any table) are flag names.
// Answers false, after a line on the log, when the file cannot be read or parsed.
bool LoadConfig(const std::filesystem::path& path);
void RegisterChangeCallback(std::string_view name,
                            std::function<void(std::string_view name, std::string_view value)> callback);

// Sets one flag from text as the given source would. Answers false when the
// flag is unknown, when a stronger source already set it, or when the parse
// refused the text (the value is then unchanged and a line says so).
bool SetFlag(std::string_view name, std::string_view text, Source source);

// What the registry holds, for tools and tests.
struct FlagInfo {
    std::string name;
    FlagType type;
    std::string category;
    std::string help;
    std::string default_value;
    Lifecycle lifecycle;
    std::string value;  // print() now
};
std::vector<FlagInfo> ListFlags();  // in registration order
std::optional<FlagInfo> FindFlag(std::string_view name);

// One flag's registration, held by a file-scope object of the defining file.
class FlagRegistrar {
public:
    explicit FlagRegistrar(FlagEntry entry);
    FlagRegistrar(FlagRegistrar&& other) noexcept;
    FlagRegistrar& operator=(FlagRegistrar&&) = delete;
    FlagRegistrar(const FlagRegistrar&) = delete;
    FlagRegistrar& operator=(const FlagRegistrar&) = delete;
    ~FlagRegistrar();

    // Sets the registered entry's lifecycle; used on a registrar that is about
    // to be moved into its file-scope object.
    FlagRegistrar&& lifecycle(Lifecycle value) &&;

    const std::string& registered_name() const { return name_; }

private:
    void apply_(const std::function<void(FlagEntry&)>& edit);

    std::string name_;  // empty when the registry refused the flag or after a move
};

// Values. Bool and int values are one relaxed atomic each: many threads read
// them on every use while the registry may write them.
class BoolValue {
public:
    // Called after every set(), on the setting thread: for a reader that keeps
    // its own word derived from the flag (one load on a hot path) current.
    using ChangeHook = void (*)();

    constexpr explicit BoolValue(bool value) : byte_(value ? 1 : 0) {}
    bool get() const { return byte_.load(std::memory_order_relaxed) != 0; }
    operator bool() const { return get(); }
    void set(bool value) {
        byte_.store(value ? 1 : 0, std::memory_order_relaxed);
        if (const ChangeHook hook = hook_.load(std::memory_order_acquire)) hook();
    }
    // Installs the hook (nullptr removes it); one per flag.
    void set_change_hook(ChangeHook hook) { hook_.store(hook, std::memory_order_release); }

private:
    std::atomic<uint8_t> byte_;
    std::atomic<ChangeHook> hook_{nullptr};
};

class IntValue {
public:
    constexpr explicit IntValue(int32_t value) : word_(value) {}
    int32_t get() const { return word_.load(std::memory_order_relaxed); }
    operator int32_t() const { return get(); }
    void set(int32_t value) { word_.store(value, std::memory_order_relaxed); }

private:
    std::atomic<int32_t> word_;
};

// A text value may be replaced while another thread reads it, so readers get a copy.
class TextValue {
public:
    explicit TextValue(std::string_view value) : text_(value) {}
    std::string get() const {
        std::lock_guard lock(mutex_);
        return text_;
    }
    operator std::string() const { return get(); }
    bool empty() const {
        std::lock_guard lock(mutex_);
        return text_.empty();
    }
    void set(std::string_view value) {
        std::lock_guard lock(mutex_);
        text_.assign(value);
    }

private:
    mutable std::mutex mutex_;
    std::string text_;
};

// The value rules of each type.
bool ParseBoolText(std::string_view text);                            // "1", "yes", "true"
std::optional<int32_t> ParseIntText(std::string_view text);           // leading decimal digits
std::string PrintBoolText(bool value);
std::string PrintIntText(int32_t value);

template <BoolValue& (*Storage)()>
bool ParseBool(std::string_view text) {
    Storage().set(ParseBoolText(text));
    return true;
}
template <BoolValue& (*Storage)()>
std::string PrintBool() {
    return PrintBoolText(Storage().get());
}
template <IntValue& (*Storage)()>
bool ParseInt(std::string_view text) {
    auto number = ParseIntText(text);
    if (!number) return false;
    Storage().set(*number);
    return true;
}
template <IntValue& (*Storage)()>
std::string PrintInt() {
    return PrintIntText(Storage().get());
}
template <TextValue& (*Storage)()>
bool ParseText(std::string_view text) {
    Storage().set(text);
    return true;
}
template <TextValue& (*Storage)()>
std::string PrintText() {
    return Storage().get();
}
inline void IgnoreChange(std::string_view) {}

template <BoolValue& (*Storage)()>
FlagEntry BoolEntry(const char* name, const char* category, bool default_value, const char* help) {
    return FlagEntry{.name = name, .type = FlagType::kBool, .category = category, .help = help,
                     .parse = &ParseBool<Storage>, .print = &PrintBool<Storage>,
                     .on_change = &IgnoreChange, .default_value = PrintBoolText(default_value)};
}
template <IntValue& (*Storage)()>
FlagEntry IntEntry(const char* name, const char* category, int32_t default_value, const char* help) {
    return FlagEntry{.name = name, .type = FlagType::kInt32, .category = category, .help = help,
                     .parse = &ParseInt<Storage>, .print = &PrintInt<Storage>,
                     .on_change = &IgnoreChange, .default_value = PrintIntText(default_value)};
}
template <TextValue& (*Storage)()>
FlagEntry TextEntry(const char* name, const char* category, const char* default_value, const char* help) {
    return FlagEntry{.name = name, .type = FlagType::kText, .category = category, .help = help,
                     .parse = &ParseText<Storage>, .print = &PrintText<Storage>,
                     .on_change = &IgnoreChange, .default_value = default_value};
}

}  // namespace kivo::cvar

// Declaring a flag: gives the accessor FLAGS_<name>_storage_(). Bool and int
// accessors are inline over a constant-initialised value, so a read is one load.
#define KIVO_DECLARE_BOOL_FLAG(name)                                            \
    extern constinit ::kivo::cvar::BoolValue FLAGS_##name##_value_;              \
    inline ::kivo::cvar::BoolValue& FLAGS_##name##_storage_() { return FLAGS_##name##_value_; }
#define KIVO_DECLARE_INT_FLAG(name)                                             \
    extern constinit ::kivo::cvar::IntValue FLAGS_##name##_value_;               \
    inline ::kivo::cvar::IntValue& FLAGS_##name##_storage_() { return FLAGS_##name##_value_; }
#define KIVO_DECLARE_TEXT_FLAG(name) ::kivo::cvar::TextValue& FLAGS_##name##_storage_();

// Defining a flag: the value, its entry and its file-scope registrar. Put the
// definitions of one file in the order they register.
#define KIVO_DEFINE_BOOL_FLAG(name, default_value, help, category)                          \
    KIVO_DECLARE_BOOL_FLAG(name)                                                           \
    constinit ::kivo::cvar::BoolValue FLAGS_##name##_value_{default_value};                \
    static ::kivo::cvar::FlagRegistrar kivo_flag_registrar_##name{                          \
        ::kivo::cvar::BoolEntry<&FLAGS_##name##_storage_>(#name, category, default_value, help)};
#define KIVO_DEFINE_INT_FLAG(name, default_value, help, category)                           \
    KIVO_DECLARE_INT_FLAG(name)                                                            \
    constinit ::kivo::cvar::IntValue FLAGS_##name##_value_{default_value};                 \
    static ::kivo::cvar::FlagRegistrar kivo_flag_registrar_##name{                          \
        ::kivo::cvar::IntEntry<&FLAGS_##name##_storage_>(#name, category, default_value, help)};
#define KIVO_DEFINE_TEXT_FLAG(name, default_value, help, category)                          \
    KIVO_DECLARE_TEXT_FLAG(name)                                                           \
    ::kivo::cvar::TextValue& FLAGS_##name##_storage_() {                                   \
        static ::kivo::cvar::TextValue value{default_value};                               \
        return value;                                                                      \
    }                                                                                      \
    static ::kivo::cvar::FlagRegistrar kivo_flag_registrar_##name{                          \
        ::kivo::cvar::TextEntry<&FLAGS_##name##_storage_>(#name, category, default_value, help)};
