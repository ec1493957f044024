#include "package/reader/InfoRecord.h"

#include "common/Errors.h"
#include "package/Format.h"

namespace harbex::package {

std::string InfoRecord::NextInfoField() {
    // Fields lie before the last byte, which is IdentityFlags.
    const int fieldsEnd = bytes_.empty() ? 0 : static_cast<int>(bytes_.size()) - 1;
    int start = cursor_ + 1;  // 1-based
    int at = start;
    while (at <= fieldsEnd && static_cast<std::uint8_t>(bytes_[at - 1]) != format::kFieldEnd) ++at;
    if (at > fieldsEnd) {
        // No ending byte: the record ends early. Stay at its end.
        cursor_ = fieldsEnd;
        return {};
    }
    cursor_ = at;
    return bytes_.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(at - start));
}

std::string InfoRecord::Field(int n) const {
    InfoRecord copy(bytes_);
    std::string field;
    for (int i = 0; i < n; ++i) field = copy.NextInfoField();
    return n >= 1 ? field : std::string();
}

std::uint8_t InfoRecord::IdentityFlags() const { return bytes_.empty() ? 0 : static_cast<std::uint8_t>(bytes_.back()); }

InstallTarget ReadInstallTarget(const InfoRecord& info) {
    InstallTarget target;
    const std::string scope = info.Field(format::kInstallScope);
    if (scope == format::kScopeUser) target.scope = InstallScope::User;
    else if (scope == format::kScopeChoice) target.scope = InstallScope::Choice;
    else if (!scope.empty())
        throw EHarbex("The package asks to be installed for \"" + scope +
                      "\", which this setup program does not know (it knows the machine, \"user\" and \"choice\").");
    const std::string arch = info.Field(format::kProductArch);
    if (arch == format::kArchX64) target.x64 = true;
    else if (!arch.empty())
        throw EHarbex("The package names the processor \"" + arch +
                      "\" for its product, which this setup program does not know (it knows \"x64\").");
    return target;
}

std::string InstallScopeText(InstallScope scope) {
    switch (scope) {
        case InstallScope::User: return format::kScopeUser;
        case InstallScope::Choice: return format::kScopeChoice;
        case InstallScope::Machine: break;
    }
    return {};
}

std::string PublisherContact(const std::string& publisherName, const std::string& publisherUrl) {
    return publisherUrl.empty() ? publisherName : publisherName + " (" + publisherUrl + ")";
}

}  // namespace harbex::package
