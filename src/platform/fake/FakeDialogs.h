// Message boxes for tests: every box is recorded, and answered from a
// script, by a callback, or with the default answer of its buttons.
#pragma once

#include "platform/Platform.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace harbex::platform::fake {

class FakeDialogs : public Dialogs {
public:
    MsgAnswer MessageBox(const MessageBoxSpec& box) override;

    // Runs first when a box appears (the box is already recorded); it may act
    // on the other fakes and answer, or return nullopt to leave the answer
    // to the script.
    std::function<std::optional<MsgAnswer>(const MessageBoxSpec&)> onShow;

    void Answer(MsgAnswer answer) { script_.push_back(answer); }
    std::size_t PendingAnswers() const { return script_.size(); }
    // Ok for Ok and OkCancel, Yes for YesNo and YesNoCancel, Cancel for
    // RetryCancel (so a retry loop in the code under test ends).
    void SetDefaultAnswer(MsgButtons buttons, MsgAnswer answer) { defaults_[buttons] = answer; }

    std::vector<MessageBoxSpec> shown;
    // A runaway retry loop in the code under test stops with std::logic_error
    // after this many boxes, instead of hanging the test.
    std::size_t limit = 10000;

private:
    std::deque<MsgAnswer> script_;
    std::map<MsgButtons, MsgAnswer> defaults_;
};

}  // namespace harbex::platform::fake
