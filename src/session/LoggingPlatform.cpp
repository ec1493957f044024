/*
 * Each logged call goes to the wrapped service and leaves a line in the operation log, and its
 * result or exception reaches the caller unchanged. The line is mostly written after the call, so
 * that it can carry the outcome; message texts and program starts are logged beforehand. Creating
 * keys and writing values also look at the registry before and after, because the log names the
 * keys that the call itself brought into being.
 */
#include "session/LoggingPlatform.h"

#include "common/Errors.h"

namespace harbex::session {
namespace {

std::string RootName(platform::RegRoot root) {
    switch (root) {
        case platform::RegRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
        case platform::RegRoot::CurrentUser: return "HKEY_CURRENT_USER";
        case platform::RegRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
        case platform::RegRoot::Users: return "HKEY_USERS";
    }
    return "?";
}

std::string ValueText(const platform::RegValue& value) {
    switch (value.type) {
        case platform::RegType::String:
        case platform::RegType::ExpandString: {
            // String data may carry its closing null characters; they are dropped so that none
            // ends up inside the quotes.
            std::string text = value.data;
            while (!text.empty() && text.back() == '\0') text.pop_back();
            return "\"" + text + "\"";
        }
        // Data that AsDword cannot read as a number is logged as 0.
        case platform::RegType::Dword: return std::to_string(platform::AsDword(value).value_or(0));
        // Other types are logged by size alone, so their content never shows in the log.
        default: return std::to_string(value.data.size()) + " bytes";
    }
}

const char* AnswerName(platform::MsgAnswer answer) {
    switch (answer) {
        case platform::MsgAnswer::Ok: return "OK";
        case platform::MsgAnswer::Cancel: return "Cancel";
        case platform::MsgAnswer::Yes: return "Yes";
        case platform::MsgAnswer::No: return "No";
        case platform::MsgAnswer::Retry: return "Retry";
    }
    return "?";
}

// Starts with its own blank and is empty on success, so callers append it without a check.
const char* Outcome(bool done) { return done ? "" : " (failed)"; }

}  // namespace

// The four services are fetched from inner once, here, and the wrappers keep using those same
// objects afterwards.
LoggingPlatform::LoggingPlatform(platform::Platform& inner, engine::OperationLog& log)
    : inner_(inner),
      dialogs_(inner.Dialog(), log),
      registry_(inner.Reg(), log),
      shell_(inner.ShellApi(), log),
      restart_(inner.Restart(), log) {}

platform::MsgAnswer LoggingPlatform::LoggedDialogs::MessageBox(const platform::MessageBoxSpec& box) {
    // Logged before the box opens, so the text is already in the log while the box waits for its
    // answer.
    log_.Line("message: " + box.text);
    const platform::MsgAnswer answer = inner_.MessageBox(box);
    log_.Line(std::string("answer: ") + AnswerName(answer));
    return answer;
}

platform::Registry& LoggingPlatform::LoggedRegistry::View64() {
    platform::Registry& inner = inner_.View64();
    // When the wrapped registry is its own 64-bit view, this wrapper serves for both, and its
    // lines keep their usual label.
    if (&inner == &inner_) return *this;
    // Made at the first call and then kept, so the reference handed out stays valid as long as
    // this registry does.
    if (!view64_) view64_ = std::make_unique<LoggedRegistry>(inner, log_, " (64-bit view)");
    return *view64_;
}

std::string LoggingPlatform::LoggedRegistry::Place(platform::RegRoot root, const std::string& key) const {
    // For LocalMachine, "Software\A" and the 64-bit wrapper this gives
    // "HKEY_LOCAL_MACHINE\Software\A (64-bit view)".
    return RootName(root) + "\\" + key + view_;
}

std::vector<std::string> LoggingPlatform::LoggedRegistry::MissingKeys(platform::RegRoot root, const std::string& key) {
    std::vector<std::string> missing;
    // Climbs from the key towards the root and stops at the first one that exists, since a key
    // cannot exist without those above it. For "A\B\C" with only "A" there, it collects "A\B\C",
    // then "A\B", and stops at "A".
    for (std::string part = key; !part.empty() && !inner_.KeyExists(root, part);) {
        // Inserting in front turns the climb into top-down order: "A\B" comes before "A\B\C".
        missing.insert(missing.begin(), part);
        const auto slash = part.rfind('\\');
        // Without a backslash the top part was just tested; the empty string then ends the loop.
        part.resize(slash == std::string::npos ? 0 : slash);
    }
    return missing;
}

void LoggingPlatform::LoggedRegistry::LogCreated(platform::RegRoot root, const std::vector<std::string>& keys) {
    // Asks again after the call, so a call that failed halfway still logs the keys it did make.
    for (const std::string& key : keys)
        if (inner_.KeyExists(root, key)) log_.Line("registry key created: " + Place(root, key));
}

// A key that was there already is opened, not created: only the keys that
// the call made are said, the way a write makes them too.
bool LoggingPlatform::LoggedRegistry::CreateKey(platform::RegRoot root, const std::string& key) {
    // Must come before the call: afterwards the new keys could not be told from the old ones.
    const std::vector<std::string> missing = MissingKeys(root, key);
    const bool done = inner_.CreateKey(root, key);
    LogCreated(root, missing);
    // A failure is logged for the full key, even when some keys above it were made. A success that
    // found the key already there logs nothing.
    if (!done) log_.Line("registry key created: " + Place(root, key) + Outcome(done));
    return done;
}

bool LoggingPlatform::LoggedRegistry::WriteValue(platform::RegRoot root, const std::string& key,
                                                 const std::string& name, const platform::RegValue& value) {
    const std::vector<std::string> missing = MissingKeys(root, key);
    const bool done = inner_.WriteValue(root, key, name, value);
    LogCreated(root, missing);
    // Written on failure too, with the value that was meant to be stored.
    log_.Line("registry value written: " + Place(root, key) + " \"" + name + "\" = " + ValueText(value) +
              Outcome(done));
    return done;
}

bool LoggingPlatform::LoggedRegistry::DeleteValue(platform::RegRoot root, const std::string& key,
                                                  const std::string& name) {
    const bool done = inner_.DeleteValue(root, key, name);
    log_.Line("registry value deleted: " + Place(root, key) + " \"" + name + "\"" + (done ? "" : " (nothing deleted)"));
    return done;
}

bool LoggingPlatform::LoggedRegistry::DeleteKey(platform::RegRoot root, const std::string& key) {
    const bool done = inner_.DeleteKey(root, key);
    // One line for the key named; keys below it are not listed.
    log_.Line("registry key deleted: " + Place(root, key) + (done ? "" : " (nothing deleted)"));
    return done;
}

void LoggingPlatform::LoggedShell::Execute(platform::WindowHandle owner, const std::string& verb,
                                           const std::string& file, const std::string& parameters,
                                           const std::string& folder, platform::ShowCommand show) {
    // Execute returns no result, so the line records the request and not whether the program came
    // up. Verb and folder are left out.
    log_.Line("program started: " + file + (parameters.empty() ? "" : " " + parameters));
    inner_.Execute(owner, verb, file, parameters, folder, show);
}

void LoggingPlatform::LoggedShell::ExecuteAsUser(platform::WindowHandle owner, const std::string& verb,
                                                 const std::string& file, const std::string& parameters,
                                                 const std::string& folder, platform::ShowCommand show) {
    // Worded as in Execute, so the log does not tell the two ways of starting apart.
    log_.Line("program started: " + file + (parameters.empty() ? "" : " " + parameters));
    inner_.ExecuteAsUser(owner, verb, file, parameters, folder, show);
}

void LoggingPlatform::LoggedShell::CreateShellLink(const platform::ShellLinkSpec& link) {
    try {
        inner_.CreateShellLink(link);
    } catch (const EHarbex& error) {
        log_.Line("shortcut failed: " + link.path + ": " + error.Message());
        // Rethrown unchanged: the log only watches, and the caller still has to deal with the
        // failure. Exceptions of other types pass by without a line.
        throw;
    }
    log_.Line("shortcut written: " + link.path + " -> " + link.target);
}

bool LoggingPlatform::LoggedShell::RegisterServer(const std::string& path) {
    const bool done = inner_.RegisterServer(path);
    log_.Line("COM server registered: " + path + Outcome(done));
    return done;
}

bool LoggingPlatform::LoggedShell::UnregisterServer(const std::string& path) {
    const bool done = inner_.UnregisterServer(path);
    log_.Line("COM server unregistered: " + path + Outcome(done));
    return done;
}

bool LoggingPlatform::LoggedShell::RegisterTypeLibrary(const std::string& path) {
    const bool done = inner_.RegisterTypeLibrary(path);
    log_.Line("type library registered: " + path + Outcome(done));
    return done;
}

// Failure arrives as an exception here, not as a false result as in RegisterTypeLibrary, so the
// failed line is written in the handler and the line below it is reached only on success.
void LoggingPlatform::LoggedShell::RegisterTypeLibraryChecked(const std::string& path) {
    try {
        inner_.RegisterTypeLibraryChecked(path);
    } catch (const EHarbex& error) {
        log_.Line("type library failed: " + path + ": " + error.Message());
        throw;
    }
    log_.Line("type library registered: " + path);
}

bool LoggingPlatform::LoggedShell::UnregisterTypeLibrary(const std::string& path) {
    const bool done = inner_.UnregisterTypeLibrary(path);
    log_.Line("type library unregistered: " + path + Outcome(done));
    return done;
}

bool LoggingPlatform::LoggedRestart::MoveAtRestart(const std::string& from, const std::string& to) {
    const bool done = inner_.MoveAtRestart(from, to);
    // An empty target stands for a deletion. The parentheses around the choice make the outcome
    // follow either wording.
    log_.Line((to.empty() ? "deleted at restart: " + from : "moved at restart: " + from + " -> " + to) + Outcome(done));
    return done;
}

bool LoggingPlatform::LoggedRestart::CancelDeletions(const std::vector<std::string>& paths) {
    const bool done = inner_.CancelDeletions(paths);
    // There is one result for the whole list, so every path gets the same ending; an empty list
    // logs nothing.
    for (const std::string& path : paths) log_.Line("deletion at restart withdrawn: " + path + Outcome(done));
    return done;
}

bool LoggingPlatform::LoggedRestart::CancelMoves(const std::vector<std::pair<std::string, std::string>>& moves) {
    const bool done = inner_.CancelMoves(moves);
    for (const auto& [from, to] : moves) log_.Line("move at restart withdrawn: " + from + " -> " + to + Outcome(done));
    return done;
}

}  // namespace harbex::session
