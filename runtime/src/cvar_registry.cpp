// The flag registry: entries in registration order, the source that last set
// each flag, and the change callbacks.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>

#include <toml++/toml.h>

#include "kivo/cvar.h"
#include "kivo/logging.h"

namespace kivo::cvar {
namespace {

// The source starts at kDefault and is raised by SetFlag, which compares sources with >, so the
// order of the enumerators decides which one wins.
struct Registered {
    FlagEntry entry;
    Source source = Source::kDefault;
};

// One mutex guards both containers. The multimap allows several callbacks per flag, and
// std::less<> lets it be searched by string_view.
struct Registry {
    std::mutex mutex;
    std::vector<Registered> flags;
    std::multimap<std::string, std::function<void(std::string_view, std::string_view)>, std::less<>>
        callbacks;

    // Call with the mutex held. The pointer goes into the vector, so it is good only until a flag
    // is added or erased.
    Registered* Find(std::string_view name) {
        auto it = std::find_if(flags.begin(), flags.end(),
                               [&](const Registered& r) { return r.entry.name == name; });
        return it == flags.end() ? nullptr : &*it;
    }
};

Registry& TheRegistry() {
    // Built on first use, so a static FlagRegistrar in another source file can register before
    // main, and the registry is destroyed after it.
    static Registry registry;
    return registry;
}

// Runs with the registry mutex held when SetFlag calls it, so nothing reached from here may call
// back into the registry.
void Warn(std::string_view text) {
    if (auto* logger = GetLoggerRaw(log::core())) {
        // The text goes in as an argument, so braces in a user's value are not read as format
        // fields.
        logger->warn("{}", text);
    } else {
        fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    }
}

// Copies the entry's fields and prints the value as it is now, so the result stays usable after
// the lock is released.
FlagInfo InfoOf(const FlagEntry& e) {
    return FlagInfo{e.name, e.type, e.category, e.help, e.default_value, e.lifecycle,
                    e.print ? e.print() : std::string()};
}

std::string EnvironmentName(std::string_view flag) {
    std::string name = "QEL_";
    // "log_level" becomes "QEL_LOG_LEVEL". The cast matters because toupper is undefined for
    // negative char values.
    for (char c : flag) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

// There is no failure result: any other text, such as "on" or "TRUE", reads as false.
bool ParseBoolText(std::string_view text) { return text == "1" || text == "yes" || text == "true"; }

// Reads an optional minus and the digits after it, and stops at the first other character, so
// "12abc" gives 12. A leading space or plus gives nothing.
std::optional<int32_t> ParseIntText(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        i = 1;
    }
    int64_t magnitude = 0;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        magnitude = magnitude * 10 + (text[i] - '0');
        // The bound is one above INT32_MAX so that "-2147483648" gets through; "2147483648" gets
        // through too and is refused by the range test below.
        if (magnitude > int64_t{2147483648}) return std::nullopt;  // stops growth; out of range either way
    }
    if (digits == 0) return std::nullopt;
    int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::string PrintBoolText(bool value) { return value ? "true" : "false"; }
std::string PrintIntText(int32_t value) { return std::to_string(value); }

RegisterResult RegisterFlag(FlagEntry entry) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    // SetFlag calls parse and print without testing them, so an entry lacking either must not get
    // in.
    if (entry.name.empty() || !entry.parse || !entry.print) {
        return {false, "a flag needs a name, a parse and a print callback"};
    }
    if (registry.Find(entry.name)) return {false, "--" + entry.name + " is already registered"};
    registry.flags.push_back(Registered{std::move(entry), Source::kDefault});
    return {true, {}};
}

// An unknown name changes nothing. The name's change callbacks stay, and serve a flag registered
// under it later.
void UnregisterFlag(std::string_view name) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.flags, [&](const Registered& r) { return r.entry.name == name; });
}

// Answers true when the value was accepted, even if it did not change. The flag's parse and print
// run under the mutex and must not call the registry.
bool SetFlag(std::string_view name, std::string_view text, Source source) {
    auto& registry = TheRegistry();
    std::vector<std::function<void(std::string_view, std::string_view)>> to_call;
    std::string new_value;
    {
        std::lock_guard lock(registry.mutex);
        Registered* flag = registry.Find(name);
        if (!flag) {
            Warn(fmt::format("Unknown flag --{} ignored", name));
            return false;
        }
        // An equal source passes, so of "--x=1 --x=2" the last one stands.
        if (flag->source > source) return false;  // a stronger source already set it
        std::string before = flag->entry.print();
        if (!flag->entry.parse(text)) {
            Warn(fmt::format("Invalid value for --{}: \"{}\"; it stays {}", name, text, before));
            return false;
        }
        // Recorded even when the value stays the same, so a weaker source cannot change it
        // afterwards.
        flag->source = source;
        new_value = flag->entry.print();
        // Compares printed forms: setting "yes" on a bool that already prints "true" calls nobody.
        if (new_value != before) {
            auto [first, last] = registry.callbacks.equal_range(name);
            for (auto it = first; it != last; ++it) to_call.push_back(it->second);
        }
    }
    // Called after the lock is released, on copies, since a callback may set or look up flags
    // itself and the mutex is not recursive.
    for (auto& callback : to_call) callback(name, new_value);
    return true;
}

// Returns the arguments that are not flags, in order; a lone "--" and "-x" count among them. In
// "--name value" the value is positional too.
std::vector<std::string> Init(int argc, char** argv) {
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] ? argv[i] : "";
        if (arg.size() > 2 && arg.substr(0, 2) == "--") {
            arg.remove_prefix(2);
            // Splits at the first equals sign, so "--a=b=c" sets a to "b=c".
            size_t eq = arg.find('=');
            if (eq == std::string_view::npos) {
                // "--name" alone sets a bool flag; any other flag needs a value.
                auto info = FindFlag(arg);
                if (info && info->type == FlagType::kBool) {
                    SetFlag(arg, "true", Source::kCommandLine);
                } else if (info) {
                    Warn(fmt::format("--{} needs a value: --{}=...", arg, arg));
                } else {
                    Warn(fmt::format("Unknown flag --{} ignored", arg));
                }
                continue;
            }
            SetFlag(arg.substr(0, eq), arg.substr(eq + 1), Source::kCommandLine);
        } else {
            positional.emplace_back(arg);
        }
    }
    return positional;
}

void ApplyEnvironment() {
    // ListFlags returns a copy and has let go of the mutex, which SetFlag takes again for each
    // flag.
    for (const FlagInfo& flag : ListFlags()) {
        if (const char* value = std::getenv(EnvironmentName(flag.name).c_str())) {
            SetFlag(flag.name, value, Source::kEnvironment);
        }
    }
}

namespace {
// Flattens the file: a key inside [video] sets the flag of the key's own name, and the table's
// name plays no part.
void ApplyTable(const toml::table& table) {
    for (const auto& [key, node] : table) {
        if (const auto* inner = node.as_table()) {
            // [log_levels] holds per-category log levels, read by the logging set-up.
            if (key.str() != "log_levels") ApplyTable(*inner);
            continue;
        }
        std::string text;
        // The is_boolean test admits only real booleans, so an integer 1 is passed on as "1".
        if (auto b = node.value<bool>(); b && node.is_boolean()) {
            text = *b ? "true" : "false";
        } else if (node.is_integer()) {
            text = std::to_string(*node.value<int64_t>());
        } else if (node.is_string()) {
            text = *node.value<std::string>();
        } else if (node.is_floating_point()) {
            text = fmt::format("{}", *node.value<double>());
        } else {
            Warn(fmt::format("Configuration key {} has a value of a kind no flag takes; ignored", key.str()));
            continue;
        }
        SetFlag(key.str(), text, Source::kConfigFile);
    }
}
}  // namespace

// False means the file was not read. Unknown keys and refused values are only warned about, and
// the answer is still true.
bool LoadConfig(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        Warn(fmt::format("Configuration file {} not read: not a regular file", path.string()));
        return false;
    }
    toml::table table;
    try {
        // The whole file is parsed before any key is applied, so a syntax error leaves every flag
        // as it was.
        table = toml::parse_file(path.string());
    } catch (const toml::parse_error& error) {
        Warn(fmt::format("Configuration file {} not read: {} (line {})", path.string(), error.description(),
                         error.source().begin.line));
        return false;
    }
    ApplyTable(table);
    return true;
}

// The flag need not exist yet. The callback runs on the thread that calls SetFlag, and is not
// called for the present value.
void RegisterChangeCallback(std::string_view name,
                            std::function<void(std::string_view, std::string_view)> callback) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.callbacks.emplace(std::string(name), std::move(callback));
}

std::vector<FlagInfo> ListFlags() {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::vector<FlagInfo> out;
    out.reserve(registry.flags.size());
    for (const auto& r : registry.flags) out.push_back(InfoOf(r.entry));
    return out;
}

std::optional<FlagInfo> FindFlag(std::string_view name) {
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (Registered* flag = registry.Find(name)) return InfoOf(flag->entry);
    return std::nullopt;
}

// The registrar.
FlagRegistrar::FlagRegistrar(FlagEntry entry) {
    std::string name = entry.name;
    FlagEntry moved = std::move(entry);
    // name_ is set only on success. A registrar refused as a duplicate keeps it empty, so its
    // destructor does not remove the first one's flag.
    if (RegisterFlag(std::move(moved)).registered) name_ = std::move(name);
}

FlagRegistrar::FlagRegistrar(FlagRegistrar&& other) noexcept : name_(std::move(other.name_)) {
    other.name_.clear();  // the moved-from registrar must not unregister the flag
}

FlagRegistrar::~FlagRegistrar() {
    if (!name_.empty()) UnregisterFlag(name_);
}

FlagRegistrar&& FlagRegistrar::lifecycle(Lifecycle value) && {
    // Edits the entry already in the registry, so the change shows in the next FindFlag or
    // ListFlags.
    apply_([value](FlagEntry& entry) { entry.lifecycle = value; });
    return std::move(*this);
}

// Does nothing for a refused or moved-from registrar. The edit runs under the mutex, so it must
// not call the registry.
void FlagRegistrar::apply_(const std::function<void(FlagEntry&)>& edit) {
    if (name_.empty()) return;
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    if (Registered* flag = registry.Find(name_)) edit(flag->entry);
}

}  // namespace kivo::cvar
