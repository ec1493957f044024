#include "package/extraction/ExtractionMessages.h"

#include "common/Errors.h"
#include "common/Paths.h"
#include "common/FormatText.h"
#include "package/reader/TextTable.h"

namespace harbex::package {

namespace {

constexpr int kClosingText = 70;
constexpr int kReadErrorText = 72;
constexpr int kWriteErrorText = 73;
constexpr int kFolderErrorText = 74;

const std::string& Text(const ExtractionContext& context, int number) {
    if (!context.Texts)
        throw EHarbex("List index out of bounds (" + std::to_string(number) + ")", ErrorKind::ListIndex);
    return context.Texts->GetText(number);
}

std::string Closing(const ExtractionContext& context, std::string first) {
    return first + "\r\r" + Text(context, kClosingText);
}

}  // namespace

std::string ReadErrorMessage(const ExtractionContext& context, const std::string& target) {
    return Closing(context,
                   FormatTextWith(Text(context, kReadErrorText), FileNamePart(target), context.PublisherContact));
}

std::string WriteErrorMessage(const ExtractionContext& context, const std::string& target, const std::string* reason) {
    std::string first = FormatTextWith(Text(context, kWriteErrorText), target);
    if (reason) first += "  (" + *reason + ")";
    return Closing(context, std::move(first));
}

std::string FolderErrorMessage(const ExtractionContext& context, const std::string& folder, const std::string* caught) {
    std::string first = FormatTextWith(Text(context, kFolderErrorText), folder);
    if (caught) first += "  (" + *caught + ")";
    return Closing(context, std::move(first));
}

std::string StartupErrorMessage(const std::string& path, const std::string& caught) {
    return "An error occurred while trying to extract " + path + " from the setup package:\r" + caught;
}

}  // namespace harbex::package
