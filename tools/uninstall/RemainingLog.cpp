/*
 * Writes what an uninstall could not remove as a new log and puts it in place of the old one.
 * FormatRemainingLog repeats the header, folders and components of the log that was read, then
 * lists only the entries left. ReplaceLog writes that text to a temporary file, moves it over the
 * log and then records the digest of the new text, so the steps must stay in this order.
 */
#include "tools/uninstall/RemainingLog.h"

#include "common/DayNumbers.h"
#include "common/Errors.h"
#include "common/Paths.h"
#include "engine/LogDigest.h"

namespace harbex::uninstall {

namespace {

// Empty text still takes up a line, which keeps the fields that are told apart by position in
// their places.
void Line(std::string& out, const std::string& text) {
    out += text;
    out += "\r\n";
}

}  // namespace

std::string FormatRemainingLog(const engine::InstallationLogModel& model, const RemainingEntries& left) {
    const auto& h = model.Header;
    std::string out;
    Line(out, "; Harbex Installation Log");
    Line(out, "; Please do not delete or alter this file.");
    Line(out, "; It is needed whenever you want to update or uninstall " + h.FullTitle);
    Line(out, "; The uninstaller could not remove everything; this log lists what is left.");
    Line(out, "; Run the uninstaller again to remove the rest.");
    Line(out, std::to_string(h.FormatNumber));
    Line(out, h.FullTitle);
    // A log without a release date gets the date of day 0, so the three date lines are there in
    // either case.
    const CalendarDate date = DateFromDayNumber(h.ReleaseDate.value_or(0));
    Line(out, std::to_string(date.year));
    Line(out, std::to_string(date.month));
    Line(out, std::to_string(date.day));
    Line(out, h.PublisherName);
    Line(out, h.ProductName);
    Line(out, h.ProductVersion);
    // Always six lines: with two texts, four empty ones follow.
    for (std::size_t i = 0; i < 6; ++i) Line(out, i < h.Texts.size() ? h.Texts[i] : std::string());
    Line(out, h.MainProgram);
    Line(out, std::to_string(model.Folders.size()));
    for (const auto& f : model.Folders) {
        Line(out, f.Key);
        Line(out, f.Caption);
        Line(out, f.PathLine);
    }
    Line(out, std::to_string(model.Components.size()));
    for (const auto& c : model.Components) {
        Line(out, c.Name);
        Line(out, c.Flags);
    }
    for (const auto& f : left.Files) Line(out, f);
    // The lists from here on carry no count and end at this mark instead, which is written even
    // when a list is empty.
    Line(out, "%%%");
    for (const auto& r : left.RegistryLines) Line(out, r);
    Line(out, "%%%");
    for (const auto& t : left.FileTypes) {
        Line(out, t.Extension);
        Line(out, t.PreviousDescription);
        Line(out, t.Description);
        Line(out, t.PreviousIcon);
        Line(out, t.Icon);
        for (const auto& a : t.Actions) {
            Line(out, a.Verb);
            Line(out, a.PreviousCommand);
            Line(out, a.Command);
        }
        // Closes one file type, as the number of its actions is not written.
        Line(out, "%");
    }
    Line(out, "%%%");
    for (const auto& r : left.Registrations) Line(out, r);
    Line(out, "%%%");
    return out;
}

bool ReplaceLog(platform::Platform& platform, platform::RegRoot root, const std::string& logPath,
                const std::string& text) {
    auto& files = platform.Files();
    // Made in the log's own folder, so the move below stays on one volume. The log itself is not
    // touched before that move.
    auto temp = files.CreateTempFile(FolderPart(logPath), "hbx");
    if (!temp) return false;
    try {
        auto out = files.CreateFile(*temp);
        out->Write(text.data(), text.size());
        out->Close();
    } catch (const EHarbex&) {
        // The stream is already destroyed when the handler runs, so it no longer holds the file
        // that is deleted here.
        files.DeleteFile(*temp);
        return false;
    }
    if (!files.MoveFile(*temp, logPath)) {
        files.DeleteFile(*temp);
        return false;
    }
    // The record the log was checked against: its product's, or, for a log
    // that no index names, one by its path as earlier releases kept it.
    const auto indexed = engine::ProductOfLog(platform, logPath, root);
    // Comes after the move, so that a failed replacement leaves the old log with the digest
    // recorded for it.
    engine::RecordLogDigest(platform, root,
                            indexed ? indexed->Product : engine::CanonicalLogPath(platform.Files(), logPath),
                            engine::DigestOf(platform.Sys(), text));
    return true;
}

}  // namespace harbex::uninstall
