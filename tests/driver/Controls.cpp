/*
 * Turns a script's selector word into a Selector, looks up the control it names, and writes
 * selectors and controls as text. ParseSelector finds the kind from the prefix and has SplitIndex
 * take off the "[k]"; FindControl then counts matches in the order of the list. Nothing is kept
 * between calls. The control returned is a pointer into the caller's vector, so it lasts only as
 * long as that vector stays unchanged.
 */
#include "Controls.h"

#include <cctype>
#include <stdexcept>

#include "Script.h"

namespace harbex::driver {
namespace {

// Splits a trailing "[k]" off a selector value; the whole value when the
// brackets hold no number, so texts that end in ']' still match.
std::string SplitIndex(const std::string& value, int& index) {
    // Set before any early return, so a value without a usable index means the first match.
    // "Button[2]" gives "Button" and 2, while "Size [MB]" stays whole.
    index = 0;
    if (value.size() < 3 || value.back() != ']') return value;
    auto open = value.rfind('[');
    // A value that starts with its only bracket, such as "[3]", is kept whole, since cutting it
    // would leave nothing to match.
    if (open == std::string::npos || open == 0) return value;
    auto number = ParseNumber(value.substr(open + 1, value.size() - open - 2));
    // The upper limit also keeps the cast to int in range.
    if (!number || *number < 0 || *number > 100000) return value;
    index = static_cast<int>(*number);
    return value.substr(0, open);
}

bool Matches(const ControlInfo& control, const Selector& selector) {
    switch (selector.kind) {
        case Selector::Kind::Id: return control.id == selector.id;
        case Selector::Kind::Class: return SameText(control.className, selector.value);
        case Selector::Kind::Text:
            // Both forms are compared exactly, so a script may write "&Next >" or "Next >" but not
            // "next >".
            return control.text == selector.value || StripMnemonic(control.text) == selector.value;
    }
    return false;
}

}  // namespace

// A word without a known prefix is taken as text. A control whose own text begins with "id=" or
// "class=" therefore has to be written with text= in front.
Selector ParseSelector(const std::string& word) {
    Selector s;
    if (auto v = OptionValue(word, "id")) {
        s.kind = Selector::Kind::Id;
        s.value = SplitIndex(*v, s.index);
        auto number = ParseNumber(s.value);
        if (!number) throw std::invalid_argument("not a control id: " + word);
        s.id = static_cast<int>(*number);
    } else if (auto v = OptionValue(word, "class")) {
        s.kind = Selector::Kind::Class;
        s.value = SplitIndex(*v, s.index);
    } else if (auto v = OptionValue(word, "text")) {
        s.value = SplitIndex(*v, s.index);
    } else {
        s.value = SplitIndex(word, s.index);
    }
    return s;
}

std::string Describe(const Selector& s) {
    std::string kind = s.kind == Selector::Kind::Id ? "id" : s.kind == Selector::Kind::Class ? "class" : "text";
    std::string out = kind + "=" + (s.kind == Selector::Kind::Text ? Quote(s.value) : s.value);
    if (s.index) out += "[" + std::to_string(s.index) + "]";
    return out;
}

const ControlInfo* FindControl(const std::vector<ControlInfo>& controls, const Selector& selector) {
    // Counts matches, not controls: seen++ is evaluated only after Matches has succeeded. With
    // index 1 the first match is passed over and the second returned.
    int seen = 0;
    for (const auto& control : controls)
        if (Matches(control, selector) && seen++ == selector.index) return &control;
    return nullptr;
}

std::string StripMnemonic(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            // The extra step skips the second '&' of a pair, which would otherwise be read as a
            // mark of its own. A single '&', even at the end, is dropped.
            if (i + 1 < text.size() && text[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

bool SameText(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // The casts matter because toupper is undefined for negative values, which a plain char above
    // 127 can have.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string FormatControl(const ControlInfo& c) {
    std::string line = c.className + "[" + std::to_string(c.classIndex) + "] id=" + std::to_string(c.id) +
                       " text=" + Quote(c.text) + " rect=" + std::to_string(c.left) + "," + std::to_string(c.top) +
                       "," + std::to_string(c.width) + "x" + std::to_string(c.height);
    line += c.visible ? " visible" : " hidden";
    line += c.enabled ? " enabled" : " disabled";
    if (c.focused) line += " focused";
    if (c.defaultButton) line += " default";
    return line;
}

}  // namespace harbex::driver
