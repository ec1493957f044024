// Single-line edit box and multi-line memo. The text is the caption.
#pragma once

#include <string>
#include <vector>

#include "ui/Control.h"

namespace harbex::ui {

class TEdit : public TControl {
public:
    explicit TEdit(TForm& parent);

    const std::string& Text() const { return Caption(); }
    void SetText(std::string text) { SetCaption(std::move(text)); }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    int MaxLength() const { return maxLength_; }  // 0 = no limit
    void SetMaxLength(int maxLength);
    bool TabStop() const override { return tabStop_; }
    // False: Tab passes the box over (a description to read, not to edit).
    void SetTabStop(bool tabStop);

    TNotifyEvent OnChange;
    // The user edited the text (called by the backend).
    void DoTextEdited(std::string text);

protected:
    TEdit(TForm& parent, ControlKind kind);

private:
    bool readOnly_ = false;
    bool tabStop_ = true;
    int maxLength_ = 0;
};

class TMemo : public TEdit {
public:
    explicit TMemo(TForm& parent);

    // The lines of the text, split at "\r\n".
    std::vector<std::string> Lines() const;
    void SetLines(const std::vector<std::string>& lines);
    // When false, Enter is left to the form (it presses the default button).
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool want);
    bool VerticalScrollBar() const { return vScroll_; }
    void SetVerticalScrollBar(bool scroll);
    // Lines are not wrapped but scrolled sideways.
    bool HorizontalScrollBar() const { return hScroll_; }
    void SetHorizontalScrollBar(bool scroll);

private:
    bool wantReturns_ = true;
    bool vScroll_ = false;
    bool hScroll_ = false;
};

}  // namespace harbex::ui
