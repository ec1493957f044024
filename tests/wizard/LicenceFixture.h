// A session with the texts of the licence and identity pages, and the
// page controls each of them shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wizard/WizardFixture.h"

namespace harbex::wizard::testing {

using Names = std::vector<std::string>;

inline const Names kWelcome{"BtnInstall", "BtnExit"};
// The names stand in the order of PageControls()'s own list, which the tests compare as a whole
// vector. Reordering that list means reordering these.
inline const Names kLicence{"MemoLicense", "LabelLicense", "BtnBack", "BtnPrint", "BtnLicenseYes", "BtnLicenseNo"};

// Covers the conversions the view has to make: \par ends a line, the bold group leaves just its
// text, and \tab becomes a tab, giving "Terms of use" and "You may\tcopy.".
inline constexpr const char* kRtfLicence =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Terms of use\\par {\\b You} may\\tab copy.\\par}";

class PageWaysTest : public WizardTest {
protected:
    PageWaysTest() {
        spec.texts[16] = "Do you accept?";
        spec.texts[17] = "I &Accept";
        spec.texts[18] = "I &Decline";
        spec.texts[19] = "Who are you?";
        spec.texts[20] = "&Name:";
        spec.texts[22] = "&Company:";
        spec.info[10] = "";
    }
    // Changes spec alone, so the tests call it before Start() creates the session.
    void WithLicence() { AddStartupFile(spec, 10, "licence.rtf", kRtfLicence); }
    void WithIdentity(std::uint8_t flags) {
        spec.identityFlags = flags;
        spec.identityKeyPath = "HKEY_CURRENT_USER\\Software\\Tidy\\User";
    }
};

}  // namespace harbex::wizard::testing
