// The program under test, started and watched by the driver.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harbex::driver {

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts program with args quoted as the C runtime reads them back.
    // A bare file name is looked up beside the driver first. Returns the
    // system's message on failure, empty on success.
    std::string Start(const std::string& program, const std::vector<std::string>& args);

    bool Started() const { return process_ != nullptr; }
    // The process handle (all access: the driver created the process).
    void* Handle() const { return process_; }
    bool Running() const;
    std::uint32_t Id() const { return id_; }
    // True once the program has ended, waiting at most timeoutMs.
    bool WaitForExit(unsigned timeoutMs);
    // The full 32-bit exit code; nullopt while it runs.
    std::optional<std::uint32_t> ExitCode() const;
    // Ends the program that this driver started (only that one).
    void Terminate();

private:
    void* process_ = nullptr;
    std::uint32_t id_ = 0;
};

// One argument quoted for CreateProcess's command line.
std::string QuoteArgument(const std::string& arg);

}  // namespace harbex::driver
