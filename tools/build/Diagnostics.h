// Mistakes found in a project, each as "file:line: message", collected so
// that one build reports them all at once.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "tools/build/ProjectModel.h"

namespace harbex::build {

class Diagnostics {
public:
    explicit Diagnostics(std::string fileName) : fileName_(std::move(fileName)) {}

    void Error(const Where& where, const std::string& message);
    // A mistake in another file the project names (a text table, ...).
    void ErrorIn(const std::string& fileName, const Where& where, const std::string& message);
    // Something the build goes on with, but the author should see.
    void Warning(const Where& where, const std::string& message);
    const std::vector<std::string>& Warnings() const { return warnings_; }
    bool Empty() const { return lines_.empty(); }
    const std::vector<std::string>& Lines() const { return lines_; }
    // The project file's lines in line order, then those of other files.
    std::vector<std::string> Sorted() const;
    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
    std::vector<std::string> lines_;
    std::vector<std::string> warnings_;
    std::vector<std::pair<bool, std::uint32_t>> order_;  // (other file, line) of each entry
};

// Empty unless a Windows-1252 text holds a control character other than a
// tab (and CR and LF when lineBreaks); those would reach the screens and
// terminals the text is shown on as commands.
std::string ControlCharacterProblem(const std::string& text, bool lineBreaks);

// Converts a UTF-8 text for the package, reporting one that cannot be or
// that holds a control character other than a tab or a line break.
std::optional<std::string> PackageText(const std::string& utf8, const Where& where, Diagnostics& diagnostics,
                                       const std::string& what);

}  // namespace harbex::build
