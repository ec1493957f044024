#include "tools/common/RunCommand.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <process.h>
#else
#include <csignal>
#include <ctime>

#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace harbex::tools {

#ifndef _WIN32
namespace {

volatile std::sig_atomic_t stopSignal = 0;

void NoteStop(int signal) { stopSignal = signal; }

// While a program runs, a request to end this process ends the program
// first, so that the caller can clean up behind it and then end.
class StopSignals {
public:
    StopSignals() {
        stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = NoteStop;
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &previous_[i]);
    }
    ~StopSignals() {
        for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction previous_[3];
};

}  // namespace
#endif

int RunCommand(const std::vector<std::string>& words, std::string& error, std::chrono::milliseconds limit) {
    if (words.empty()) {
        error = "no command";
        return -1;
    }
    std::vector<char*> argv;
    std::vector<std::string> copies(words);
#ifdef _WIN32
    // The C runtime joins the words into one command line: each is quoted
    // so that a blank stays inside its word.
    for (std::string& word : copies) word = "\"" + word + "\"";
#endif
    for (std::string& word : copies) argv.push_back(word.data());
    argv.push_back(nullptr);
#ifdef _WIN32
    const intptr_t status = _spawnvp(_P_WAIT, words[0].c_str(), argv.data());
    if (status == -1) {
        error = std::strerror(errno);
        return -1;
    }
    (void)limit;
    return static_cast<int>(status);
#else
    StopSignals stops;
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, words[0].c_str(), nullptr, nullptr, argv.data(), environ);
    if (started != 0) {
        error = std::strerror(started);
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) break;
        if (ended < 0 && errno != EINTR) {
            error = std::strerror(errno);
            return -1;
        }
        const bool late = limit.count() > 0 && std::chrono::steady_clock::now() >= deadline;
        if (late || stopSignal != 0) {
            // The program stays in this process group, so that one asking
            // for a passphrase can read it from the terminal.
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
            error = late ? "it had not ended after " + std::to_string(limit.count() / 1000) + " s and was stopped"
                         : "it was stopped because the build was interrupted";
            return -1;
        }
        const timespec pause{0, 20 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    error = "it was ended by signal " + std::to_string(WTERMSIG(status));
    return -1;
#endif
}

// Quotes are dropped and may stand inside a word: a "b c"d gives a and b cd. A backslash is an
// ordinary character.
bool SplitCommandLine(const std::string& text, std::vector<std::string>& words) {
    words.clear();
    std::string word;
    // inWord is kept apart from word being empty, so that "" yields an empty word.
    bool inWord = false, quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return !quoted;
}

}  // namespace harbex::tools
