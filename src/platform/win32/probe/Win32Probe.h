// What the tests of the Windows platform need to look at the system from
// the other side: shell links read back, files held open by another party.
#pragma once

#include <optional>
#include <string>

namespace harbex::platform::win32::probe {

struct LinkContents {
    std::string target;
    std::string arguments;
    std::string description;
    std::string workingFolder;
    std::string iconFile;
    int iconIndex = 0;
};

// Loads a .lnk file through the shell's link object; nullopt when it does
// not load.
std::optional<LinkContents> ReadShellLink(const std::string& path);

// The buttons of a message box by their command identifiers.
enum class BoxButton { Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

struct ShownBox {
    std::string caption;
    std::string text;
};

// Waits up to timeoutMs for a message box of this process to appear, notes
// its caption and text and presses button. Meant for a second thread while
// the first one shows the box; nullopt when none appeared.
std::optional<ShownBox> AnswerMessageBox(BoxButton button, int timeoutMs);

// An export of a library that this process has already loaded; nullptr
// when the library is not loaded or has no such export.
void* FindExport(const std::string& libraryPath, const std::string& name);

// Holds a file open for reading and writing with no sharing, as a running
// program holds its own file.
class ExclusiveHold {
public:
    explicit ExclusiveHold(const std::string& path);
    ~ExclusiveHold();
    ExclusiveHold(const ExclusiveHold&) = delete;
    ExclusiveHold& operator=(const ExclusiveHold&) = delete;
    bool Held() const;

private:
    void* handle_;
};

// Whether another program could open the file to write it (sharing
// everything, as a meddler would).
bool CanOpenForWriting(const std::string& path);

// The owner and access list of a file or folder in the system's string
// form ("O:BAD:P(A;OICI;FA;;;BA)..."); empty when they cannot be read.
std::string SecurityRules(const std::string& path);
// The process runs elevated; false where the system does not tell.
bool Elevated();
// Wine, which keeps no access lists where the host's file system has no
// extended attributes, and gives rules made from the file's mode instead.
bool UnderWine();

}  // namespace harbex::platform::win32::probe
