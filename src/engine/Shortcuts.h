// The shortcuts step of the run: shell shortcuts to installed files and
// internet shortcuts, each logged in the files section.
#pragma once

#include "engine/InstallationState.h"
#include "engine/LogSink.h"
#include "engine/RunUi.h"
#include "engine/ShellLink.h"
#include "engine/WorkLists.h"

namespace harbex::engine {

// Makes every shell shortcut of lists.ShortcutEntries whose target this run
// installed (state.FileTargets), then writes every internet shortcut of
// lists.UrlEntries. Each one made is added to lists.LoggedPaths and written
// to log. row shows text 41 with each target's path; its position moves to
// the number of entries handled, and ui repaints, after every entry.
//
// A shell shortcut that cannot be made (its folder, or the link itself)
// throws, and the entries after it are not made. An internet shortcut that
// cannot be written is passed over silently and not logged.
void MakeShortcuts(WorkLists& lists, InstallationState& state, TShellLink& shellLink, LogSink& log, ProgressRow& row,
                   RunUi& ui);

}  // namespace harbex::engine
