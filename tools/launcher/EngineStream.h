// The engine that setup.exe stores deflated, inflated piece by piece from
// the launcher's own file and checked on the way: its length and CRC-32 as
// the builder recorded them, and that it is a Windows program (a DOS header
// whose e_lfanew leads, inside the engine, to the PE signature; a DOS
// program alone would be run by the system's DOS support, or refused with
// its own message).
#pragma once

#include "package/LauncherLayout.h"
#include "tools/launcher/Inflater.h"
#include "tools/launcher/LauncherPlatform.h"

namespace harbex::launcher {

enum class EngineResult {
    Whole,    // every byte handed on, and the engine is the one recorded
    Damaged,  // the stored bytes do not give the engine recorded
    Refused,  // the sink said no
};

// Hands the engine to sink in pieces; with no sink it is only checked. What
// the sink was given is the engine only once the result is Whole.
EngineResult InflateEngine(ReadFile& self, const package::launcher::Record& record, InflateSink* sink);

}  // namespace harbex::launcher
