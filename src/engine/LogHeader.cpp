/*
 * Writes the opening of an installation log from the state of a run. WriteLogHeader sends one
 * value per line to the sink, with MainProgramLine and ComponentFlags shaping the two composed
 * ones. The values carry no labels, so ReadLogHeader and ReadLogBody find each by its position
 * alone: a line added, dropped or moved here must be matched there.
 */
#include "engine/LogHeader.h"

#include "common/DayNumbers.h"

namespace harbex::engine {

std::string MainProgramLine(const InstallationState& state) {
    const std::size_t index = state.Uninstall.mainProgramFile;
    // Index 0 counts as no main program, so entry 0 of FileTargets is never used here. The size
    // test has to come before the subscript.
    if (index == 0 || index >= state.FileTargets.size() || state.FileTargets[index].empty()) return {};
    const std::string& path = state.FileTargets[index];
    std::string line = path.find(' ') == std::string::npos ? path : "\"" + path + "\"";
    if (!state.Uninstall.mainProgramParameters.empty()) line += " " + state.Uninstall.mainProgramParameters;
    return line;
}

std::string ComponentFlags(const package::Component& component) {
    std::string flags;
    if (component.Selected) flags += 'S';
    if (component.Required) flags += 'R';
    return flags;
}

void WriteLogHeader(LogSink& log, const InstallationState& state) {
    const ProductInfo& product = state.Product;
    log.WriteLine("; Harbex Installation Log");
    log.WriteLine("; Please do not delete or alter this file.");
    log.WriteLine("; It is needed whenever you want to update or uninstall " + product.FullTitle);
    log.WriteLine("; The uninstaller reads it to remove what this installation added,");
    log.WriteLine("; and the next setup of this product reads it to update the installation.");
    log.WriteLine(std::to_string(kLogFormatNumber));
    log.WriteLine(product.FullTitle);
    const CalendarDate release = DateFromDayNumber(product.ReleaseDate);
    log.WriteLine(std::to_string(release.year));
    log.WriteLine(std::to_string(release.month));
    log.WriteLine(std::to_string(release.day));
    log.WriteLine(product.PublisherName);
    log.WriteLine(product.ProductName);
    log.WriteLine(product.ProductVersion);
    for (int n = kFirstLoggedText; n < kFirstLoggedText + kLoggedTextCount; ++n) log.WriteLine(state.Texts.GetText(n));
    // Written even when empty, because the reader takes exactly one line here before the folder
    // count.
    log.WriteLine(MainProgramLine(state));

    const auto& folders = state.Folders.Named;
    log.WriteLine(std::to_string(folders.Count()));
    for (const auto& entry : folders) {
        log.WriteLine(entry.Key);
        log.WriteLine(entry.Folder.Caption);
        // The parentheses are needed: + binds tighter than ?:, so without them a shared folder
        // would log "*" and no path.
        log.WriteLine((entry.Folder.Shared ? "*" : "") + entry.Folder.Path);
    }

    log.WriteLine(std::to_string(state.Components.size()));
    for (const auto& component : state.Components) {
        log.WriteLine(component.Name);
        log.WriteLine(ComponentFlags(component));
    }
}

}  // namespace harbex::engine
