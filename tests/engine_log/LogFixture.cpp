/*
 * Sets up a small product on the fake platform and converts between log lines and file content, so
 * that tests can compare whole logs. The constructor fills in the texts and product data; a test
 * then adds components and file types to the state, and may put an older log on the fake disk and
 * enter it in the registry. PutLog and LinesOf are opposites: one joins lines with CR LF, the
 * other splits them again and reports a line that ends differently.
 */
#include "engine_log/LogFixture.h"

#include <gtest/gtest.h>

#include "common/DayNumbers.h"
#include "engine/UninstallRegistration.h"

namespace harbex::engine::testing {

package::TextTable MakeTexts() {
    std::vector<std::string> texts;
    // Each text carries its own number, so a wrong index shows in a failed comparison.
    for (int n = 0; n < 75; ++n) texts.push_back("Text " + std::to_string(n));
    texts[51] = "This computer holds %s.";
    texts[52] = "This package is a newer release.";
    texts[53] = "Install updates the installed release.";
    texts[54] = "This package is the release already installed.";
    texts[55] = "You may add or remove components.";
    texts[56] = "Components shows what is installed.";
    texts[57] = "This package is an older release.";
    texts[58] = "Installing it may harm the installed release.";
    // Texts 59 to 64 go into the log header in this order. The %s stays as it is there; the
    // expected logs contain "Uninstall %s".
    texts[59] = "Uninstall %s";
    texts[60] = "Remove";
    texts[61] = "Keep";
    texts[62] = "Removing files...";
    texts[63] = "Done";
    texts[64] = "Cancel";
    return package::TextTable(std::move(texts));
}

int Day(int year, int month, int day) { return DayNumberFromDate(CalendarDate{year, month, day}); }

LogFixture::LogFixture() {
    state.Texts = MakeTexts();
    state.Product.PublisherName = "Ulverin";
    state.Product.ProductName = "Quill";
    state.Product.ProductVersion = "2.1";
    state.Product.FullTitle = "Ulverin Quill 2.1";
    state.Product.ReleaseDate = Day(2003, 4, 9);
}

package::Component& LogFixture::AddComponent(const std::string& name, bool selectable, bool selected) {
    package::Component component;
    component.Name = name;
    component.Selectable = selectable;
    component.Selected = selected;
    state.Components.push_back(std::move(component));
    // Valid until the next AddComponent, which may move the list's elements.
    return state.Components.back();
}

package::TFileType& LogFixture::AddFileType(const std::string& extension, std::vector<std::string> verbs) {
    package::TFileType type;
    type.Extension = extension;
    type.Register = true;
    for (const auto& verb : verbs) {
        auto action = std::make_unique<package::TFileTypeAction>();
        action->Verb = verb;
        // The verb is stored twice, as the key and in the action, and the two must agree.
        type.Actions.emplace_back(verb, std::move(action));
    }
    state.FileTypes.push_back(std::move(type));
    return state.FileTypes.back();
}

void LogFixture::PutLog(const std::string& path, const std::vector<std::string>& lines) {
    std::string content;
    for (const auto& line : lines) content += line + "\r\n";
    fake.Files().PutFile(path, content);
}

void LogFixture::IndexLog(const std::string& path) {
    // The entry is named after the product, so a test that changes ProductName has to do so before
    // this call.
    fake.Reg().WriteString(platform::RegRoot::LocalMachine, kInstallationIndexKey, state.Product.ProductName, path);
}

std::vector<std::string> LinesOf(const std::string& content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = content.find('\n', start);
        // Only EXPECT can be used here, as ASSERT needs a function that returns nothing. The loop
        // has to end by itself, and the unfinished rest is left out of the result.
        EXPECT_NE(end, std::string::npos) << "the last line has no line end";
        if (end == std::string::npos) break;
        EXPECT_TRUE(end > start && content[end - 1] == '\r') << "line " << lines.size() + 1 << " ends without CR";
        // For "ab", CR, LF the end is 3 and the length 3 - 1 - 0 = 2. Without a CR the whole text
        // up to the LF is kept. The test end > start keeps an empty line from looking at the
        // character before its own start.
        lines.push_back(content.substr(start, end > start && content[end - 1] == '\r' ? end - 1 - start : end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace harbex::engine::testing
