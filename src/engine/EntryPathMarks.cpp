/*
 * Looks paths up by binary search in a list of entry indexes sorted by path; the position found
 * there also selects the byte of marks. Set builds the list on its first call, and until then Has
 * answers false without searching. Paths outside the list keep their byte in a map.
 */
#include "engine/EntryPathMarks.h"

#include <algorithm>
#include <numeric>

namespace harbex::engine {

void EntryPathMarks::Index() {
    indexed_ = true;
    byPath_.resize(entries_.size());
    std::iota(byPath_.begin(), byPath_.end(), 0u);
    const auto pathOf = [this](std::uint32_t i) -> const std::string& { return entries_[i].Path; };
    std::stable_sort(byPath_.begin(), byPath_.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return AnsiCompareText(pathOf(a), pathOf(b)) < 0; });
    // The stable sort leaves the lowest entry index first among equal paths, and unique keeps that
    // one: entries "B", "a", "A" sort to 1, 2, 0 and end as 1, 0.
    byPath_.erase(
        std::unique(byPath_.begin(), byPath_.end(),
                    [&](std::uint32_t a, std::uint32_t b) { return AnsiCompareText(pathOf(a), pathOf(b)) == 0; }),
        byPath_.end());
    byPath_.shrink_to_fit();
    marks_.assign(byPath_.size(), 0);
}

std::size_t EntryPathMarks::Find(std::string_view path) const {
    const auto at = std::lower_bound(byPath_.begin(), byPath_.end(), path, [this](std::uint32_t i, std::string_view p) {
        return AnsiCompareText(entries_[i].Path, p) < 0;
    });
    if (at != byPath_.end() && AnsiCompareText(entries_[*at].Path, path) == 0)
        return static_cast<std::size_t>(at - byPath_.begin());
    return byPath_.size();
}

bool EntryPathMarks::Has(std::string_view path, Mark mark) const {
    if (!indexed_) return false;  // nothing was marked yet
    const std::size_t at = Find(path);
    if (at < byPath_.size()) return (marks_[at] & mark) != 0;
    const auto other = others_.find(std::string(path));
    return other != others_.end() && (other->second & mark) != 0;
}

bool EntryPathMarks::Set(std::string_view path, Mark mark) {
    if (!indexed_) Index();
    const std::size_t at = Find(path);
    // A path new to the map starts with a zero byte, so its first mark counts as new.
    std::uint8_t* marks = at < byPath_.size() ? &marks_[at] : &others_[std::string(path)];
    if (*marks & mark) return false;
    *marks |= mark;
    return true;
}

}  // namespace harbex::engine
