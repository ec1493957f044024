// The end of the run: the done page or the restart offer after a completed
// run, the aborted page after an abort, and what their buttons do.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/InstallationState.h"
#include "engine/RunUi.h"
#include "platform/Platform.h"

namespace harbex::engine {

// FinishDeployment of the support library, called with the log's path; the
// session passes one that reports the hook's own errors. May be empty.
using FinishDeploymentHook = std::function<void(const std::string& logPath)>;

// FinishFlags bits (bit 0, restart needed, is package::kFinishRestartNeeded).
inline constexpr std::uint8_t kFinishOpenMenuFolder = 0x02;
inline constexpr std::uint8_t kFinishRunProgram = 0x04;
inline constexpr std::uint8_t kFinishWaitForUser = 0x80;

// After a completed run: the hook, then (unless silent) the done text and
// either the Done button or the restart offer; leaves at once through
// BtnDoneClick when neither a restart nor waiting is asked for.
void ShowEndOfRun(InstallationState& state, platform::Platform& platform, RunUi& ui, EndPage& page,
                  const FinishDeploymentHook& finishDeployment);

// Opens the menu folder and starts the program as FinishFlags ask, clears
// FinishFlags so nothing is repeated, and leaves. The shell's answers are
// not checked: the program ends all the same.
void BtnDoneClick(InstallationState& state, platform::Shell& shell, platform::WindowHandle owner, EndPage& page);

// Asks the system to restart the computer (with the shutdown privilege on
// the NT family); false when it refused.
bool RestartWindows(platform::System& system);
// Restart now: the caller ends the message loop afterwards, whatever this returns.
bool BtnRebootNowClick(platform::System& system);

// Text 68 and the exit button with text 35; no hook, no restart offer.
void ShowAbortedPage(const InstallationState& state, EndPage& page);

// What the undoing of a transactional run left, on the aborted page under
// the package's heading for it (a fixed English one where the package's
// table is older than that text). Nothing left: the page stays as it is.
void ShowNotUndone(const InstallationState& state, EndPage& page, const std::vector<std::string>& left);

}  // namespace harbex::engine
