// What the files phase has done at each target path (placed a file there,
// counted it, logged it), without a copy of every path: the work list's file
// entries are indexed once by spelling, as the file system compares names,
// and each spelling carries a byte of marks. At 65,535 files that is five
// bytes a file instead of a copy of each path for every mark.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/AnsiCase.h"
#include "engine/WorkLists.h"

namespace harbex::engine {

class EntryPathMarks {
public:
    enum Mark : std::uint8_t { kPlaced = 1, kCounted = 2, kLogged = 4 };

    // The entries are indexed at the first Set and must not change while
    // the marks are in use.
    explicit EntryPathMarks(const std::vector<TFileEntry>& entries) : entries_(entries) {}

    // Gives path the mark; false when it had it already. A path that no
    // entry holds (an entry the caller made itself) is kept on its own.
    bool Set(std::string_view path, Mark mark);
    // Whether path has the mark (in any spelling that compares equal).
    bool Has(std::string_view path, Mark mark) const;

private:
    void Index();
    // The position of path's spelling in byPath_; byPath_.size() when no
    // entry holds it.
    std::size_t Find(std::string_view path) const;

    const std::vector<TFileEntry>& entries_;
    bool indexed_ = false;
    std::vector<std::uint32_t> byPath_;  // entry indexes in path order, one per spelling
    std::vector<std::uint8_t> marks_;    // by position in byPath_
    std::map<std::string, std::uint8_t, AnsiLessText> others_;
};

}  // namespace harbex::engine
