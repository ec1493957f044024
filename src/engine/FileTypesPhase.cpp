#include "engine/FileTypesPhase.h"

#include <optional>
#include <utility>

#include "engine/InstallPlaces.h"

namespace harbex::engine {

namespace {

// The values found before a type is registered are kept in the log so that
// the uninstaller can put them back, so they are read whole (up to a size
// no description or command reaches) rather than cut at 255 bytes.
constexpr std::size_t kValueBuffer = 32768;
// A class name names a key, and key names are at most 255 bytes.
constexpr std::size_t kClassNameBuffer = 256;

// The file classes' keys: HKEY_CLASSES_ROOT's, or the user's own classes.
class ClassKeys {
public:
    ClassKeys(platform::Registry& registry, ClassesPlace place) : registry_(registry), place_(std::move(place)) {}
    std::optional<std::string> ReadDefault(const std::string& key, std::size_t maxBytes) {
        return registry_.ReadString(place_.Root, place_.Prefix + key, "", maxBytes);
    }
    bool CreateKey(const std::string& key) { return registry_.CreateKey(place_.Root, place_.Prefix + key); }
    bool WriteDefault(const std::string& key, const std::string& value) {
        return registry_.WriteString(place_.Root, place_.Prefix + key, "", value);
    }

private:
    platform::Registry& registry_;
    ClassesPlace place_;
};

const std::string* InstalledPath(const TargetPaths& fileTargets, std::uint16_t index) {
    if (index == package::kNoFileIndex || index >= fileTargets.size() || fileTargets[index].empty()) return nullptr;
    return &fileTargets[index];
}

// Writes lines that the previous log held joined by CR LF, one by one, so
// that the new log holds exactly the same bytes.
void WriteJoinedLines(LogSink& log, const std::string& lines) {
    std::size_t start = 0;
    for (;;) {
        auto end = lines.find("\r\n", start);
        if (end == std::string::npos) {
            log.WriteLine(lines.substr(start));
            return;
        }
        log.WriteLine(lines.substr(start, end - start));
        start = end + 2;
    }
}

void WritePreviousBlock(const package::TFileType& type, LogSink& log) {
    WriteJoinedLines(log, type.PreviousLines);
    for (const auto& [verb, action] : type.Actions)
        if (action && action->InPreviousLog) WriteJoinedLines(log, action->PreviousLines);
    log.WriteLine("%");
}

// A value holding a line break would split its log line and shift every
// line after it, so such a value is recorded as absent.
std::string CurrentDefault(ClassKeys& registry, const std::string& key) {
    auto value = registry.ReadDefault(key, kValueBuffer);
    if (!value || value->find_first_of("\r\n") != std::string::npos) return std::string();
    return *value;
}

bool RunsInstalledProgram(const package::TFileType& type, const TargetPaths& fileTargets) {
    for (const auto& [verb, action] : type.Actions)
        if (action && !action->LogOnly && InstalledPath(fileTargets, action->ProgramFileIndex)) return true;
    return false;
}

// The class the extension's key names, or a new one made from the
// extension (".abc" gives "abcfile") and set as its name; nullopt when
// the new one cannot be recorded.
std::optional<std::string> ClassName(ClassKeys& registry, const std::string& extension) {
    if (auto named = registry.ReadDefault(extension, kClassNameBuffer)) return named;
    std::string className = extension.substr(1) + "file";
    if (!registry.CreateKey(extension)) return std::nullopt;
    if (!registry.WriteDefault(extension, className)) return std::nullopt;
    return className;
}

void WriteIcon(const package::TFileType& type, const TargetPaths& fileTargets, ClassKeys& registry,
               const std::string& className, LogSink& log) {
    const std::string* iconFile = InstalledPath(fileTargets, type.IconFileIndex);
    const std::string previousFromLog = type.InPreviousLog ? type.PreviousIcon : std::string();
    if (!iconFile) {
        // The icon is left as it is; the block still says what it was before.
        log.WriteLine(previousFromLog);
        log.WriteLine(previousFromLog);
        return;
    }
    const std::string iconText = *iconFile + "," + std::to_string(type.IconIndex);
    const std::string iconKey = className + "\\DefaultIcon";
    registry.CreateKey(iconKey);
    log.WriteLine(type.InPreviousLog ? type.PreviousIcon : CurrentDefault(registry, iconKey));
    log.WriteLine(iconText);
    registry.WriteDefault(iconKey, iconText);
}

void WriteAction(const std::string& verb, const package::TFileTypeAction& action, const TargetPaths& fileTargets,
                 ClassKeys& registry, const std::string& className, LogSink& log) {
    const std::string* program = action.LogOnly ? nullptr : InstalledPath(fileTargets, action.ProgramFileIndex);
    const std::string commandKey = className + "\\shell\\" + verb + "\\command";
    if (!program || !registry.CreateKey(commandKey)) {
        if (action.InPreviousLog) WriteJoinedLines(log, action.PreviousLines);
        return;
    }
    const std::string command = "\"" + *program + "\" " + action.Arguments;
    log.WriteLine(action.Verb);
    log.WriteLine(action.InPreviousLog ? action.PreviousCommand : CurrentDefault(registry, commandKey));
    registry.WriteDefault(commandKey, command);
    log.WriteLine(command);
}

void RegisterFileType(const package::TFileType& type, const TargetPaths& fileTargets, ClassKeys& registry,
                      LogSink& log) {
    // An extension must name a key of its own below the root: without one
    // the writes would land on HKEY_CLASSES_ROOT itself or on a deeper key.
    if (type.Extension.size() < 2 || type.Extension.find('\\') != std::string::npos) return;
    if (!RunsInstalledProgram(type, fileTargets)) return;
    auto className = ClassName(registry, type.Extension);
    if (!className || !registry.CreateKey(*className)) return;

    log.WriteLine(type.Extension);
    log.WriteLine(type.InPreviousLog ? type.PreviousDescription : CurrentDefault(registry, *className));
    registry.WriteDefault(*className, type.Description);
    log.WriteLine(type.Description);
    WriteIcon(type, fileTargets, registry, *className, log);
    for (const auto& [verb, action] : type.Actions)
        if (action) WriteAction(verb, *action, fileTargets, registry, *className, log);
    log.WriteLine("%");
}

}  // namespace

void WriteFileTypes(const std::vector<package::TFileType>& fileTypes, const TargetPaths& fileTargets,
                    platform::Registry& registry, LogSink& log, const std::function<void(std::size_t)>& progress,
                    bool perUser) {
    ClassKeys classes(registry, FileClassesPlace(perUser));
    std::size_t handled = 0;
    for (const auto& type : fileTypes) {
        if (type.LogOnly || (!type.Register && type.InPreviousLog)) WritePreviousBlock(type, log);
        else if (type.Register) RegisterFileType(type, fileTargets, classes, log);
        ++handled;
        if (progress) progress(handled);
    }
}

}  // namespace harbex::engine
