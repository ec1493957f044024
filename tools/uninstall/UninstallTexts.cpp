#include "tools/uninstall/UninstallTexts.h"

#include "common/Errors.h"
#include "common/FormatText.h"
#include "engine/LogDigest.h"
#include "engine/UninstallRegistration.h"

namespace harbex::uninstall {

namespace {

std::string TextOr(const engine::LogHeaderFields& header, std::size_t index, const char* fallback) {
    if (index < header.Texts.size() && !header.Texts[index].empty()) return header.Texts[index];
    return fallback;
}

}  // namespace

UninstallTexts TextsFromLog(const engine::LogHeaderFields& header) {
    UninstallTexts texts;
    // The log keeps text 59 as the package has it, with its "%s" for the
    // title; it is filled only when that is its one placeholder.
    texts.Heading = TextOr(header, 0, "Remove %s from this computer");
    if (CountPlaceholders(texts.Heading) == 1 && texts.Heading.find("%s") != std::string::npos) {
        try {
            texts.Heading = FormatTextWith(texts.Heading, header.FullTitle);
        } catch (const EHarbex&) {}
    }
    texts.Question =
        TextOr(header, 1, "Do you want to remove this product and all of its components from your computer?");
    texts.Progress = TextOr(header, 2, "Removing the files and registry entries of the product...");
    texts.Done = TextOr(header, 3, "The product has been removed from your computer.");
    texts.Restart = TextOr(header, 4, "Some files are in use; they will be removed when you restart your computer.");
    texts.NotRemoved = TextOr(header, 5, "Some files and folders could not be removed; you may delete them yourself.");
    return texts;
}

std::string TitleOfLog(platform::Platform& platform, const std::string& logPath) {
    if (logPath.empty()) return kUntitledCaption;
    const auto indexed = engine::ProductOfLog(platform, logPath);
    if (!indexed || indexed->Product.empty()) return kUntitledCaption;
    // The entry of the same scope as the index that names the log.
    const auto title =
        platform.Reg().ReadString(indexed->Root, engine::kUninstallListKey + indexed->Product, "DisplayName");
    return title ? *title : kUntitledCaption;
}

}  // namespace harbex::uninstall
