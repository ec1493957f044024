#include "tools/build/DefaultTexts.h"

#include "package/Format.h"
#include "tools/build/Diagnostics.h"

namespace harbex::build {

const std::vector<std::string>& DefaultTexts() {
    static const std::vector<std::string> texts = {
        /* 0 */ "%s Setup",
        /* 1 */ "Welcome to the setup of",
        /* 2 */ "",
        /* 3 */ "released on %s",
        /* 4 */ "&Install",
        /* 5 */ "Install %s on this computer.",
        /* 6 */ "&Readme",
        /* 7 */ "Read the notes that come with this product.",
        /* 8 */ "&Components",
        /* 9 */ "Choose the parts of the product to install.",
        /* 10 */ "&Advanced",
        /* 11 */ "Choose the folders and file types.",
        /* 12 */ "E&xit",
        /* 13 */ "Leave the setup without installing.",
        /* 14 */ "This product cannot be installed on this computer.",
        /* 15 */ "Please contact the publisher for assistance.",
        /* 16 */ "Do you accept all the terms of the licence agreement above?",
        /* 17 */ "I &Accept",
        /* 18 */ "I &Decline",
        /* 19 */ "Please enter your name and the name of your company.",
        /* 20 */ "&Name:",
        /* 21 */ "Your full name",
        /* 22 */ "&Company:",
        /* 23 */ "The name of your company, if any",
        /* 24 */ "",
        /* 25 */ "",
        /* 26 */ "",
        /* 27 */ "",
        /* 28 */ "< &Back",
        /* 29 */ "&Proceed >",
        /* 30 */ "Abo&rt",
        /* 31 */ "&Application folder:",
        /* 32 */ "&Shared files folder:",
        /* 33 */ "Program &menu folder:",
        /* 34 */ "Register these file types:",
        /* 35 */ "OK",
        /* 36 */ "Cancel",
        /* 37 */ "Space required: %s (%d%% of the free space)",
        /* 38 */ "&Show folders and files",
        /* 39 */ "",
        /* 40 */ "Installing %s",
        /* 41 */ "Creating shortcut %s",
        /* 42 */ "Writing registry entries",
        /* 43 */ "Registering file types",
        /* 44 */ "Removing files that are no longer needed",
        /* 45 */ "%s has been installed successfully.",
        /* 46 */ "&Done",
        /* 47 */ "Your computer must be restarted to complete the installation.",
        /* 48 */ "&Restart now",
        /* 49 */ "Restart &later",
        /* 50 */ "Please insert the disk that holds volume %d of the setup package and click OK.",
        /* 51 */ "%s is already installed on this computer.",
        /* 52 */ "This package holds a newer release.",
        /* 53 */ "Installing it will update the product.",
        /* 54 */ "This package holds the same release.",
        /* 55 */ "You may add or reinstall components.",
        /* 56 */ "Choose Components to change the installed parts.",
        /* 57 */ "This package holds an older release.",
        /* 58 */ "Installing it keeps every newer file; only the recorded release changes.",
        /* 59 */ "Remove %s from this computer",
        /* 60 */ "Do you want to remove this product and all of its components from your computer?",
        /* 61 */ "Removing the files and registry entries of the product...",
        /* 62 */ "The product has been removed from your computer.",
        /* 63 */ "Some files are in use; they will be removed when you restart your computer.",
        /* 64 */ "Some files and folders could not be removed; you may delete them yourself.",
        /* 65 */ "Uninstall %s",
        /* 66 */ "An error occurred while installing %s:",
        /* 67 */ "Do you want to continue the installation?",
        /* 68 */ "The installation was aborted. Some files may already have been installed.",
        /* 69 */ "%s has been installed, but errors were reported.",
        /* 70 */ "The installation cannot continue with this file.",
        /* 71 */ "",
        /* 72 */ "The file %s in the setup package is damaged. Please contact %s.",
        /* 73 */ "The file %s could not be written.",
        /* 74 */ "The folder %s could not be created.",
        /* 75 */ package::format::kDefaultScopeHeading,
        /* 76 */ package::format::kDefaultScopeMachine,
        /* 77 */ package::format::kDefaultScopeUser,
        /* 78 */ package::format::kNotUndoneHeading,
    };
    return texts;
}

const char* TextPlaceholders(int n) {
    switch (n) {
        case 0:
        case 3:
        case 5:
        case 40:
        case 41:
        case 45:
        case 51:
        case 65:
        case 69:
        case 73:
        case 74:
        case 77: return "s";
        case 37: return "sd";
        case 50: return "d";
        case 72: return "ss";
        // The uninstaller's title; also the uninstaller shortcut's description.
        case 59: return "s";
        default: return "";
    }
}

PlaceholderScan ScanPlaceholders(const std::string& text) {
    PlaceholderScan scan;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (next == '%') {
            ++i;
            continue;
        }
        if (next == 's' || next == 'd') {
            scan.kinds += next;
            ++i;
            continue;
        }
        scan.stray = true;
    }
    return scan;
}

std::string CheckText(int n, const std::string& text) {
    if (text.find_first_of("\r\n") != std::string::npos) return "a text cannot hold a line break";
    if (text.find('\0') != std::string::npos) return "a text cannot hold a zero byte";
    if (std::string why = ControlCharacterProblem(text, false); !why.empty())
        return "text " + std::to_string(n) + " " + why;
    if (n == 66 || n == 67) {
        const auto scan = ScanPlaceholders(text);
        if (scan.stray || scan.kinds.find('d') != std::string::npos || scan.kinds.size() > 1)
            return "texts 66 and 67 may hold only one %s between them (write %% for a percent sign)";
        return {};
    }
    const std::string wanted = TextPlaceholders(n);
    const auto scan = ScanPlaceholders(text);
    // A text that is not formatted may hold any "%"; only a formatted one
    // must be exact, since a stray "%" breaks the formatting at run time.
    if (wanted.empty()) {
        if (!scan.kinds.empty()) return "text " + std::to_string(n) + " is shown as it stands and takes no placeholder";
        return {};
    }
    if (scan.stray || scan.kinds != wanted) {
        std::string list;
        for (char k : wanted) list += (list.empty() ? "%" : ", %") + std::string(1, k);
        return "text " + std::to_string(n) +
               (wanted.size() == 1 ? " must hold the placeholder " + list
                                   : " must hold the placeholders " + list + ", in this order") +
               " (write %% for a percent sign)";
    }
    return {};
}

// Adds up the placeholders of both texts. The default pair has one in 66 and none in 67, which
// passes; one in each makes two and is refused. Stray signs are not looked at here but in
// CheckText.
std::string CheckErrorPromptPair(const std::string& text66, const std::string& text67) {
    if (ScanPlaceholders(text66).kinds.size() + ScanPlaceholders(text67).kinds.size() > 1)
        return "texts 66 and 67 may hold only one %s between them";
    return {};
}

}  // namespace harbex::build
