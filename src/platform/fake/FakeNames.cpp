// Names the system makes up: temporary file names and 8.3 short forms.
#include "common/AnsiCase.h"
#include "common/Paths.h"
#include "platform/fake/FakeFileSystem.h"

#include <cstdio>

namespace harbex::platform::fake {
namespace {

// Tells whether a name already fits 8.3 and can stay as spelled: at most one dot, up to 8
// characters before it and 3 after, none of the listed characters. "notes.html" fails on its
// 4-character extension and ".cfg" on its leading dot. Letter case is not tested, so ShortPath
// keeps "ReadMe.txt" unchanged.
bool IsShortName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return true;
    const auto dot = name.find('.');
    if (dot == 0 || (dot != std::string::npos && name.find('.', dot + 1) != std::string::npos)) return false;
    const std::size_t base = dot == std::string::npos ? name.size() : dot;
    const std::size_t ext = dot == std::string::npos ? 0 : name.size() - dot - 1;
    if (base > 8 || ext > 3) return false;
    return name.find_first_of(" +,;=[]") == std::string::npos;
}

// The 6-character stem and 3-character extension a long name is shortened to.
std::pair<std::string, std::string> ShortStem(const std::string& name) {
    const auto dot = name.rfind('.');
    // Dropped spaces and dots do not use up the limit, because it is tested against the output.
    // "My long file.html" gives the stem "MYLONG" and the extension "HTM".
    auto clean = [](const std::string& part, std::size_t limit) {
        std::string out;
        for (char c : part) {
            if (out.size() == limit) break;
            if (c == ' ' || c == '.') continue;
            out += std::string("+,;=[]").find(c) != std::string::npos ? '_' : AnsiUpperChar(c);
        }
        return out;
    };
    // A dot in first place starts no extension: ".profile" becomes the stem "PROFIL" with an empty
    // extension.
    const bool hasExt = dot != std::string::npos && dot != 0;
    return {clean(hasExt ? name.substr(0, dot) : name, 6), hasExt ? clean(name.substr(dot + 1), 3) : ""};
}

}  // namespace

std::optional<std::string> FakeFileSystem::CreateTempFile(const std::string& folder, const std::string& prefix) {
    ++counters.tempFiles;
    auto key = FileStore::Normalise(folder);
    if (!key || !store_->DriveExists(*key)) return std::nullopt;
    FileNode* dir = store_->Find(*key);
    // A key of two characters is a bare drive such as "C:", which needs no node; any longer key
    // must lead to an existing directory.
    if (key->size() > 2 && (!dir || !dir->directory)) return std::nullopt;
    std::string base = folder;
    if (base.empty() || (base.back() != '\\' && base.back() != '/')) base += '\\';
    for (int attempt = 0; attempt < 0xFFFF; ++attempt) {
        // Runs from 1 to 0xFFFF and then back to 1, never 0. The counter outlives the call, so the
        // next call starts after the last number tried, and the loop gives up once every number
        // has been tried.
        tempCounter_ = tempCounter_ % 0xFFFF + 1;
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X", tempCounter_);
        // With the prefix "setup" and the counter at 26 the name is "set001A.tmp".
        const std::string path = base + prefix.substr(0, 3) + hex + ".tmp";
        std::string spelled;
        auto fileKey = FileStore::Normalise(path, &spelled);
        if (store_->Find(*fileKey)) continue;
        NewFile(*fileKey, spelled);
        return path;
    }
    return std::nullopt;
}

// The 8.3 name of the entry at key: its own name when that is one, else the
// stem numbered among the long names of its folder that shorten alike, in
// name order.
std::string FakeFileSystem::ShortNameOf(const std::string& key) {
    const std::string& spelled = store_->Find(key)->path;
    const std::string name = spelled.substr(spelled.rfind('\\') + 1);
    if (IsShortName(name)) return name;
    const auto stem = ShortStem(name);
    const std::string parentPrefix = FileStore::ParentKey(key) + "\\";
    int index = 0;
    for (auto it = store_->nodes.lower_bound(parentPrefix);
         it != store_->nodes.end() && it->first.compare(0, parentPrefix.size(), parentPrefix) == 0; ++it) {
        if (it->first.find('\\', parentPrefix.size()) != std::string::npos) continue;
        const std::string sibling = it->second->path.substr(it->second->path.rfind('\\') + 1);
        if (!IsShortName(sibling) && ShortStem(sibling) == stem) ++index;
        if (it->first == key) break;
    }
    return stem.first + "~" + std::to_string(index) + (stem.second.empty() ? "" : "." + stem.second);
}

std::optional<std::string> FakeFileSystem::KeyOf(const std::string& path, std::string* spelled) {
    auto key = FileStore::Normalise(path, spelled);
    if (!key || key->find('~') == std::string::npos || store_->Find(*key)) return key;
    // Each part that names nothing may be the short name of a sibling.
    std::string resolved = key->substr(0, 2);
    std::size_t pos = 2;
    while (pos < key->size()) {
        const std::size_t end = std::min(key->find('\\', pos + 1), key->size());
        const std::string part = key->substr(pos + 1, end - pos - 1);
        std::string next = resolved + "\\" + part;
        if (!store_->Find(next) && part.find('~') != std::string::npos) {
            const std::string prefix = resolved + "\\";
            for (auto it = store_->nodes.lower_bound(prefix);
                 it != store_->nodes.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
                if (it->first.find('\\', prefix.size()) != std::string::npos) continue;
                if (AnsiUpperCase(ShortNameOf(it->first)) == part) {
                    next = it->first;
                    break;
                }
            }
        }
        resolved = next;
        pos = end;
    }
    if (spelled && store_->Find(resolved)) *spelled = store_->Find(resolved)->path;
    return resolved;
}

std::string FakeFileSystem::FullLongPath(const std::string& path) {
    if (IsDeviceName(FileNamePart(path))) {
        std::string device = FileNamePart(path).substr(0, 4);
        while (!device.empty() && (device.back() == '.' || device.back() == ' ')) device.pop_back();
        return "\\\\.\\" + AnsiUpperCase(device);
    }
    std::string spelled;
    auto key = KeyOf(path, &spelled);
    if (!key) return path;
    // The stored spelling of what exists, the given one of the rest.
    std::string known = *key;
    while (known.size() > 2 && !store_->Find(known)) known = FileStore::ParentKey(known);
    if (known.size() <= 2) return spelled;
    const std::string& rest = spelled.size() == key->size() ? spelled : *key;
    return store_->Find(known)->path + rest.substr(known.size());
}

std::string FakeFileSystem::ShortPath(const std::string& path) {
    auto key = KeyOf(path);
    if (!key || !store_->DriveExists(*key) || (key->size() > 2 && !store_->Find(*key))) return path;
    std::string result = key->substr(0, 2);
    std::size_t pos = 2;
    while (pos < key->size()) {
        const std::size_t end = std::min(key->find('\\', pos + 1), key->size());
        result += "\\" + ShortNameOf(key->substr(0, end));
        pos = end;
    }
    if (result.size() == 2 || (!path.empty() && (path.back() == '\\' || path.back() == '/'))) result += '\\';
    return result;
}

}  // namespace harbex::platform::fake
