// Reading the information record's fields in their order while the welcome
// screen, the named folders and the backdrop's texts are set up. Each
// start-up file field is followed at once by the extraction of its file,
// since that is where the file lies in the package.
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "common/Errors.h"
#include "common/FormatText.h"
#include "engine/InstallPlaces.h"
#include "package/extraction/ExtractStartupFile.h"
#include "session/InstallAllowed.h"
#include "session/SetupSession.h"

namespace harbex::session {
namespace {

// The release date as the package stores it: decimal digits, optionally
// signed. Anything else is a damaged package.
int ParseDayNumber(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(begin, &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX ||
        text.find_first_of(" \t") != std::string::npos)
        throw EHarbex("'" + text + "' is not a valid integer value", ErrorKind::Conversion);
    return static_cast<int>(value);
}

}  // namespace

int SetupSession::ExtractStartupField(const std::string& name) {
    if (name.empty()) return -1;
    return static_cast<int>(package::ExtractStartupFile(state_.Extraction, name));
}

void SetupSession::BuildWelcomeScreen() {
    auto& product = state_.Product;
    info_.SetInfoCursor(0);
    product.PublisherName = info_.NextInfoField();
    product.PublisherUrl = info_.NextInfoField();
    product.ProductName = info_.NextInfoField();
    product.ProductUrl = info_.NextInfoField();
    product.ProductVersion = info_.NextInfoField();
    product.ReleaseDate = ParseDayNumber(info_.NextInfoField());
    state_.Extraction.PublisherContact = package::PublisherContact(product.PublisherName, product.PublisherUrl);
    state_.Target.scope = ChosenScope(choices_, packageScope_, state_.SilentMode);

    wizard::WelcomeProduct shown{product.PublisherName, product.PublisherUrl, product.ProductName, product.ProductUrl,
                                 product.ProductVersion};
    product.FullTitle = wizard::FullTitle(shown);
    const std::string dateLine = FormatTextWith(Text(3) + " ", platform_.Sys().FormatLongDate(product.ReleaseDate));
    const std::string caption = FormatTextWith(Text(0), product.FullTitle);
    const std::string infoLine = info_.NextInfoField();

    auto& w = *window_;
    w.BuildWelcomeLines(shown, Text(1), Text(2), dateLine, infoLine);
    w.SetTitle(caption);
    volumePrompt_.SetOwner([this] { return window_ ? window_->Handle() : platform::WindowHandle(0); }, caption);

    w.BtnInstall.SetCaption(Text(4));
    w.BtnInstall.SetHint(FormatTextWith(Text(5), product.FullTitle));
    w.BtnReadme.SetCaption(Text(6));
    w.BtnReadme.SetHint(Text(7));
    w.BtnComponents.SetCaption(Text(8));
    w.BtnComponents.SetHint(Text(9));
    w.BtnAdvanced.SetCaption(Text(10));
    w.BtnAdvanced.SetHint(Text(11));
    w.BtnExit.SetCaption(Text(12));
    w.BtnExit.SetHint(Text(13));
    w.BtnAbort.SetHint(Text(13));

    product.IconFile = info_.NextInfoField();
    startupFiles_.Icon = ExtractStartupField(product.IconFile);
    if (startupFiles_.Icon >= 0) {
        try {
            w.SetIconFile(state_.Extraction.StartupFilePaths[startupFiles_.Icon]);
        } catch (const EHarbex&) {
            // A file that is no picture leaves the window with the program's
            // own icon; nothing else depends on it.
        }
    }
    const auto& paths = state_.Extraction.StartupFilePaths;
    startupFiles_.Readme = ExtractStartupField(info_.NextInfoField());
    w.SetReadmeAvailable(startupFiles_.Readme >= 0);
    context_.ReadmePath = startupFiles_.Readme >= 0 ? paths[startupFiles_.Readme] : std::string();
    startupFiles_.Licence = ExtractStartupField(info_.NextInfoField());
    context_.LicencePath = startupFiles_.Licence >= 0 ? paths[startupFiles_.Licence] : std::string();
    startupFiles_.SupportLibrary = ExtractStartupField(info_.NextInfoField());

    if (state_.Target.scope == package::InstallScope::Choice) {
        // Asked on the welcome screen; the rights are checked once it is answered.
        using namespace package::format;
        w.ShowScopeChoice(state_.Texts.TextOr(kTextScopeHeading, kDefaultScopeHeading),
                          state_.Texts.TextOr(kTextScopeMachine, kDefaultScopeMachine),
                          FormatTextWith(state_.Texts.TextOr(kTextScopeUser, kDefaultScopeUser),
                                         platform_.Sys().UserName()));
        installAllowed_ = true;
        return;
    }
    installAllowed_ = CheckInstallAllowed(platform_, engine::RegistrationRoot(state_.Target));
    if (!installAllowed_) {
        w.ShowRefusal(Text(14), Text(15));
        exitCode_ = kExitInstallPackageRejected;
    }
}

void SetupSession::AddPackageFolders() {
    folders::PackageFolder app{info_.NextInfoField(), Text(31)};
    folders::PackageFolder common{info_.NextInfoField(), Text(32)};
    folders::PackageFolder menu{info_.NextInfoField(), Text(33)};
    state_.Folders.AddPackageFolders(app, common, menu);
}

void SetupSession::ReadBackgroundFields() {
    backgroundTexts_.ImageFile = info_.NextInfoField();
    startupFiles_.BackgroundImage = ExtractStartupField(backgroundTexts_.ImageFile);
    if (startupFiles_.BackgroundImage >= 0)
        backgroundTexts_.ImagePath = state_.Extraction.StartupFilePaths[startupFiles_.BackgroundImage];
    backgroundTexts_.TopText = info_.NextInfoField();
    backgroundTexts_.BottomText = info_.NextInfoField();
}

}  // namespace harbex::session
