/*
 * Starts a program directly from a list of words and waits for it to end, and splits a command
 * line into such a list. On Windows the C runtime does the starting, elsewhere posix_spawnp.
 */
#include "tools/common/RunCommand.h"

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <process.h>
#else
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace harbex::tools {

int RunCommand(const std::vector<std::string>& words, std::string& error) {
    if (words.empty()) {
        error = "no command";
        return -1;
    }
    std::vector<char*> argv;
    // argv needs writable strings, so it points into these copies, which must stay alive and
    // unchanged until the program has been started.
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
    return static_cast<int>(status);
#else
    pid_t pid = 0;
    // The two null arguments leave the defaults in place, so the program shares this process's
    // standard streams. The call returns its error number instead of setting errno.
    const int started = posix_spawnp(&pid, words[0].c_str(), nullptr, nullptr, argv.data(), environ);
    if (started != 0) {
        error = std::strerror(started);
        return -1;
    }
    int status = 0;
    // A signal can interrupt the wait while the program is still running; the wait is then
    // repeated.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            error = std::strerror(errno);
            return -1;
        }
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
