#include "tools/build/AccessKeys.h"

#include "common/AnsiCase.h"
#include "package/Format.h"

namespace harbex::build {
namespace {

namespace fmt = package::format;

// The key of a caption: the character after the first single "&" ("&&"
// is an ampersand); 0 for none.
char AccessKey(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return AnsiUpperCase(text.substr(i + 1, 1))[0];
    }
    return 0;
}

struct Page {
    const char* name;
    std::vector<int> texts;
};

// The captions with access keys that each page shows at once. Back (28),
// Proceed (29) and Abort (30) serve every page of the wizard's path.
std::vector<Page> Pages(const Project& p) {
    std::vector<int> folders, identity;
    if (!p.appFolder.empty()) folders.push_back(31);
    if (!p.appCommonFolder.empty()) folders.push_back(32);
    if (!p.appMenu.empty()) folders.push_back(33);
    if (p.identityFlags & fmt::kIdentityAskName) identity.push_back(20);
    if (p.identityFlags & fmt::kIdentityAskCompany) identity.push_back(22);
    const auto withButtons = [](std::vector<int> texts) {
        texts.insert(texts.end(), {28, 29, 30});
        return texts;
    };
    return {
        {"welcome screen", {4, 6, 8, 10, 12}},
        {"licence page", {17, 18, 28}},
        {"components page", withButtons({38})},
        {"folders page", withButtons(folders)},
        {"file types page", withButtons({})},
        {"identity page", withButtons(identity)},
        {"restart page", {48, 49}},
        {"folder dialog", {35, 36}},
    };
}

}  // namespace

std::vector<AccessKeyClash> FindAccessKeyClashes(const Project& project) {
    std::vector<AccessKeyClash> clashes;
    for (const Page& page : Pages(project)) {
        for (std::size_t i = 0; i < page.texts.size(); ++i) {
            const char key = AccessKey(project.texts[page.texts[i]]);
            if (key == 0) continue;
            for (std::size_t j = i + 1; j < page.texts.size(); ++j)
                if (AccessKey(project.texts[page.texts[j]]) == key)
                    clashes.push_back({page.texts[i], page.texts[j], key, page.name});
        }
    }
    return clashes;
}

void WarnOfAccessKeyClashes(const Project& project, Diagnostics& diagnostics) {
    for (const AccessKeyClash& c : FindAccessKeyClashes(project)) {
        // At the text the project wrote: the later one when it wrote both.
        Where where = project.textWhere[c.second];
        if (where.line == 0) where = project.textWhere[c.first];
        const auto quoted = [&](int n) { return "text " + std::to_string(n) + " \"" + project.texts[n] + "\""; };
        diagnostics.Warning(where, quoted(c.first) + " and " + quoted(c.second) + " share the access key " +
                                       std::string(1, c.key) + " on the " + c.page + "; the second has no working key");
    }
}

}  // namespace harbex::build
