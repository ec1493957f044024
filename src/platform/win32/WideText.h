// A text of the system's ANSI code page in UTF-16, for the calls that take
// no other: its characters and a terminating NUL. Free of Windows headers.
//
// Not a std::wstring: that one's code is an object of the C++ library
// (35 KB) that the programs need for nothing else, and since its unwind
// table refers to all of it, the linker keeps every function in it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace harbex::platform::win32 {

class WideText {
public:
    // Empty when the text does not convert.
    explicit WideText(const std::string& text);

    std::size_t size() const { return chars_.size() - 1; }
    bool empty() const { return size() == 0; }
    wchar_t back() const { return chars_[size() - 1]; }
    void pop_back() { chars_.erase(chars_.end() - 2); }
    // Only ever shorter.
    void resize(std::size_t length) {
        if (length >= size()) return;
        chars_.resize(length);
        chars_.push_back(L'\0');
    }
    wchar_t* data() { return chars_.data(); }
    const wchar_t* c_str() const { return chars_.data(); }

private:
    std::vector<wchar_t> chars_;
};

}  // namespace harbex::platform::win32
