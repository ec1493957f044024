// uidriver: drives a Windows program through its windows, step by step,
// from a script file or standard input. See tests/driver/README.md.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "driver/Script.h"
#include "driver/win32/Runner.h"

namespace {

// Exit codes of the driver itself.
constexpr int kPassed = 0;
constexpr int kFailed = 1;       // an expectation did not hold
constexpr int kScriptFault = 2;  // the script or the command line is wrong

// Under Wine a test's script path is a Unix path; the Z: drive maps it.
bool OpenScript(const std::string& path, std::ifstream& file) {
    file.open(path);
    if (file) return true;
    if (path.empty() || path[0] != '/') return false;
    std::string mapped = "Z:" + path;
    for (auto& c : mapped)
        if (c == '/') c = '\\';
    file.clear();
    file.open(mapped);
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace harbex::driver;
    if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
        std::cerr << "usage: uidriver [SCRIPT | -]   (no SCRIPT or - reads the steps from standard input)\n";
        return kScriptFault;
    }
    std::ifstream file;
    std::istream* in = &std::cin;
    if (argc == 2 && std::string(argv[1]) != "-") {
        if (!OpenScript(argv[1], file)) {
            std::cerr << "uidriver: cannot open script " << argv[1] << "\n";
            return kScriptFault;
        }
        in = &file;
    }

    // Each step runs as soon as its line arrives, so a caller can feed the
    // script piece by piece and act on the output in between.
    std::cout << std::unitbuf;
    Runner runner(std::cout);
    int result = kPassed;
    std::string line;
    for (int number = 1; result == kPassed && std::getline(*in, line); ++number) {
        try {
            auto step = ParseStep(line, number);
            if (!step) continue;
            std::cout << "> " << line << "\n";
            if (!runner.Run(*step)) result = kFailed;
        } catch (const std::exception& e) {
            std::cout << "SCRIPT ERROR line " << number << ": " << e.what() << "\n";
            result = kScriptFault;
        }
    }
    if (!runner.Finish() && result == kPassed) result = kFailed;
    std::cout << (result == kPassed ? "PASSED" : "FAILED") << "\n";
    return result;
}
