// Where each file of the table is installed, by file index; empty when this
// run installs it nowhere.
//
// While the run's work list exists, the paths are the work list's own
// strings, referred to rather than copied: at 65,535 files a second copy of
// every path would be the largest thing the engine holds. The work list
// hands them over before it goes (~WorkLists calls TakeOver).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace harbex::engine {

class TargetPaths {
public:
    TargetPaths() = default;
    // The paths of a list, owned (what callers outside a run pass).
    TargetPaths(std::vector<std::string> paths)  // NOLINT(google-explicit-constructor)
        : count_(paths.size()), owned_(std::move(paths)) {}
    TargetPaths(std::initializer_list<std::string> paths) : count_(paths.size()), owned_(paths) {}
    // A copy owns all its paths.
    TargetPaths(const TargetPaths& other) : count_(other.count_), owned_(other.Paths()) {}
    TargetPaths& operator=(const TargetPaths& other);
    TargetPaths(TargetPaths&&) noexcept = default;
    TargetPaths& operator=(TargetPaths&&) noexcept = default;

    std::size_t size() const { return count_; }
    const std::string& operator[](std::size_t index) const {
        if (index < referred_.size() && referred_[index]) return *referred_[index];
        return index < owned_.size() ? owned_[index] : Empty();
    }
    std::vector<std::string> Paths() const;

    // count paths, all empty.
    void Reset(std::size_t count);
    // At least count paths; the ones there stay.
    void Grow(std::size_t count);
    // The path at index is path itself, which must stay unchanged until
    // TakeOver (or another Reset).
    void Refer(std::size_t index, const std::string& path);
    // The referred paths are moved in: their owner is about to drop them.
    void TakeOver();

    bool operator==(const std::vector<std::string>& other) const;

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }

    std::size_t count_ = 0;
    // By index; shorter than count_ where the rest is empty (a run's
    // targets are all referred to until the work list goes).
    std::vector<std::string> owned_;
    std::vector<const std::string*> referred_;  // by index; empty while nothing is referred to
};

}  // namespace harbex::engine
