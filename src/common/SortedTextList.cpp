/*
 * Keeps texts in ascending order ignoring case, without two that compare equal. Single lookups and
 * changes go through the binary search in Find, while MergeFrom and RemoveAllIn walk two lists
 * side by side in one pass. Both ways depend on items_ being sorted by AnsiCompareText.
 */
#include "common/SortedTextList.h"

#include "common/AnsiCase.h"
#include "common/Errors.h"

#include <algorithm>

namespace harbex {

// When the text is absent, index is where it would have to be inserted: "beta" in {"Alpha",
// "Gamma"} gives false and 1.
bool SortedTextList::Find(std::string_view text, std::size_t& index) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), text, [](const std::string& item, std::string_view t) {
        return AnsiCompareText(item, t) < 0;
    });
    index = static_cast<std::size_t>(it - items_.begin());
    return it != items_.end() && AnsiCompareText(*it, text) == 0;
}

std::optional<std::size_t> SortedTextList::IndexOf(std::string_view text) const {
    std::size_t index = 0;
    if (Find(text, index)) return index;
    return std::nullopt;
}

bool SortedTextList::Add(std::string text) {
    std::size_t index = 0;
    if (Find(text, index)) return false;
    items_.insert(items_.begin() + index, std::move(text));
    return true;
}

bool SortedTextList::Remove(std::string_view text) {
    std::size_t index = 0;
    if (!Find(text, index)) return false;
    items_.erase(items_.begin() + index);
    return true;
}

const std::string& SortedTextList::At(std::size_t index) const {
    if (index >= items_.size())
        throw EHarbex("List index out of bounds (" + std::to_string(index) + ")", ErrorKind::ListIndex);
    return items_[index];
}

void SortedTextList::RemoveAt(std::size_t index) {
    // Called for its bounds check alone: it throws before erase could get an invalid position.
    At(index);
    items_.erase(items_.begin() + index);
}

void SortedTextList::MergeFrom(const SortedTextList& other) {
    std::vector<std::string> merged;
    merged.reserve(items_.size() + other.items_.size());
    auto a = items_.begin();
    auto b = other.items_.begin();
    while (a != items_.end() || b != other.items_.end()) {
        // A finished list counts as the greater side, so its end iterator is not dereferenced.
        const int order = a == items_.end() ? 1 : b == other.items_.end() ? -1 : AnsiCompareText(*a, *b);
        // On a tie this list's spelling stays and the other's is skipped: {"a", "C"} merged with
        // {"A", "b"} gives {"a", "b", "C"}.
        if (order <= 0) {
            merged.push_back(std::move(*a++));
            if (order == 0) ++b;
        } else {
            merged.push_back(*b++);
        }
    }
    items_ = std::move(merged);
}

void SortedTextList::RemoveAllIn(const SortedTextList& other) {
    std::vector<std::string> kept;
    kept.reserve(items_.size());
    auto b = other.items_.begin();
    for (auto& item : items_) {
        while (b != other.items_.end() && AnsiCompareText(*b, item) < 0) ++b;
        if (b != other.items_.end() && AnsiCompareText(*b, item) == 0) continue;
        kept.push_back(std::move(item));
    }
    items_ = std::move(kept);
}

}  // namespace harbex
