#include "engine/TargetPaths.h"

namespace harbex::engine {

TargetPaths& TargetPaths::operator=(const TargetPaths& other) {
    if (this != &other) {
        owned_ = other.Paths();
        count_ = other.count_;
        referred_.clear();
    }
    return *this;
}

std::vector<std::string> TargetPaths::Paths() const {
    std::vector<std::string> paths;
    paths.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i) paths.push_back((*this)[i]);
    return paths;
}

void TargetPaths::Reset(std::size_t count) {
    count_ = count;
    owned_.clear();
    owned_.shrink_to_fit();
    referred_.clear();
}

void TargetPaths::Grow(std::size_t count) {
    if (count_ < count) count_ = count;
    if (!referred_.empty()) referred_.resize(count_, nullptr);
}

void TargetPaths::Refer(std::size_t index, const std::string& path) {
    if (index >= count_) return;
    if (referred_.empty()) referred_.assign(count_, nullptr);
    if (index < owned_.size()) owned_[index].clear();
    referred_[index] = &path;
}

void TargetPaths::TakeOver() {
    if (referred_.empty()) return;
    owned_.resize(count_);
    for (std::size_t i = 0; i < referred_.size(); ++i)
        if (referred_[i]) owned_[i] = std::move(const_cast<std::string&>(*referred_[i]));
    referred_.clear();
    referred_.shrink_to_fit();
}

bool TargetPaths::operator==(const std::vector<std::string>& other) const {
    if (other.size() != size()) return false;
    for (std::size_t i = 0; i < other.size(); ++i)
        if ((*this)[i] != other[i]) return false;
    return true;
}

}  // namespace harbex::engine
