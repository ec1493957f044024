// The steps of the run that other modules of the engine carry out. The run
// owns their order, progress rows and error handling; these only do the
// work. CreateRunPhases (RunPhasesWiring.cpp) gives the real ones; tests
// hand the run stand-ins.
#pragma once

#include <memory>

#include "engine/InstallationState.h"
#include "engine/LogSink.h"
#include "engine/RunUi.h"
#include "engine/WorkLists.h"
#include "platform/Platform.h"

namespace harbex::engine {

class RunPhases {
public:
    virtual ~RunPhases() = default;

    // Creates the log at state.LogFileName (replacing a file of that name)
    // and writes its header, folder and component sections. Throws EHarbex.
    virtual std::unique_ptr<LogSink> CreateLog(InstallationState& state) = 0;

    // Every shortcut, then every internet shortcut; each one made is added to
    // lists.LoggedPaths and written into log. row (null when both lists are
    // empty) has the number of items as maximum and is advanced per item;
    // ui is repainted after each.
    virtual void CreateShortcuts(InstallationState& state, WorkLists& lists, LogSink& log, RunUi& ui,
                                 ProgressRow* row) = 0;

    // The package's registry data into the registry, its log lines into
    // state.RegistryLogLines; row (null when there is no data) follows the
    // data position.
    virtual void WriteRegistryData(InstallationState& state, ProgressRow* row) = 0;

    // The installation index value and the uninstall entry, with their lines
    // added to state.RegistryLogLines.
    virtual void RegisterUninstall(InstallationState& state) = 0;

    // Every file type, with its block in log; row (null when there are none)
    // counts the types handled; ui is repainted after each.
    virtual void RegisterFileTypes(InstallationState& state, LogSink& log, RunUi& ui, ProgressRow* row) = 0;

    // Every file of RegisterList; each one registered is written into log.
    virtual void RegisterFiles(InstallationState& state, LogSink& log) = 0;
};

// The real steps, on the given platform.
std::unique_ptr<RunPhases> CreateRunPhases(platform::Platform& platform);

}  // namespace harbex::engine
