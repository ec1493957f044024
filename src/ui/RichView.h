// A read-only view of a document: rich text shown formatted, anything
// else as plain text.
#pragma once

#include <string>
#include <vector>

#include "ui/Control.h"

namespace harbex::ui {

// What a rich-text view's peer does beyond a plain control's.
class RichTextPeer {
public:
    virtual ~RichTextPeer() = default;
    // Loads the file as rich text when it is rich text and as plain text
    // otherwise; returns which it was. Throws EHarbex when it can be read
    // neither way.
    virtual bool LoadFile(const std::string& path) = 0;
    // The text shown, without formatting; paragraphs end with "\r\n".
    virtual std::string PlainText() = 0;
};

inline constexpr const char* kLoadStreamFailed = "Failed to Load Stream";

class TRichView : public TControl {
public:
    explicit TRichView(TForm& parent);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    bool VerticalScrollBar() const { return vScroll_; }
    void SetVerticalScrollBar(bool scroll);
    bool TabStop() const override { return true; }

    // Replaces the whole content with the file's. Throws EHarbex
    // (kLoadStreamFailed) when the file can be read neither as rich text
    // nor as plain text; the view is then empty.
    void LoadFromFile(const std::string& path);
    // Whether the last file loaded was rich text.
    bool RichText() const { return rich_; }
    // The text shown, one string per paragraph (what a printout prints).
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    bool readOnly_ = false;
    bool vScroll_ = false;
    bool rich_ = false;
    std::vector<std::string> lines_;
};

}  // namespace harbex::ui
