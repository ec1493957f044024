// A small installation on the fake platform: the state as preparation and
// the run leave it, and the log lines it is expected to produce.
#pragma once

#include <string>
#include <vector>

#include "engine/InstallationState.h"
#include "platform/fake/FakePlatform.h"

namespace harbex::engine::testing {

// Texts numbered 0 to 74; the ones the log and the welcome screen use
// have recognisable wording.
package::TextTable MakeTexts();

struct LogFixture {
    LogFixture();

    platform::fake::FakePlatform fake;
    InstallationState state{fake.Files(), fake.Restart()};

    package::Component& AddComponent(const std::string& name, bool selectable, bool selected);
    package::TFileType& AddFileType(const std::string& extension, std::vector<std::string> verbs);
    // Writes text as the file at path, CR LF after every line.
    void PutLog(const std::string& path, const std::vector<std::string>& lines);
    // Registers path as the product's log in the installation index.
    void IndexLog(const std::string& path);
};

// The day number of a calendar date.
int Day(int year, int month, int day);

// The file's lines, split at CR LF; a missing CR before an LF is reported.
std::vector<std::string> LinesOf(const std::string& content);

}  // namespace harbex::engine::testing
