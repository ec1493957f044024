// A list of texts kept sorted ignoring case, without duplicates.
//
// Texts that are equal under AnsiCompareText count as one; the first
// spelling added is kept. Lookups are binary searches, and the set
// operations walk both lists once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harbex {

class SortedTextList {
public:
    using const_iterator = std::vector<std::string>::const_iterator;

    // False (and the list unchanged) when an equal text is already present.
    bool Add(std::string text);
    // True when text is present; index receives its position, or where it
    // would be inserted when absent.
    bool Find(std::string_view text, std::size_t& index) const;
    std::optional<std::size_t> IndexOf(std::string_view text) const;
    bool Contains(std::string_view text) const { return IndexOf(text).has_value(); }
    bool Remove(std::string_view text);
    void RemoveAt(std::size_t index);  // throws EHarbex(ListIndex) outside the list
    void Clear() { items_.clear(); }

    std::size_t Size() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    // Throws EHarbex(ListIndex) outside the list.
    const std::string& At(std::size_t index) const;
    const std::string& operator[](std::size_t index) const { return At(index); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    const std::vector<std::string>& Items() const { return items_; }

    // Adds every text of other that is not present (one pass over both).
    void MergeFrom(const SortedTextList& other);
    // Removes every text that other holds too (one pass over both).
    void RemoveAllIn(const SortedTextList& other);
    // Removes every text the predicate holds true for (one pass).
    template <class Predicate>
    void RemoveIf(Predicate predicate) {
        items_.erase(std::remove_if(items_.begin(), items_.end(), predicate), items_.end());
    }

private:
    std::vector<std::string> items_;
};

}  // namespace harbex
