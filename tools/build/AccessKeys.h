// The access keys (the letter after "&") of the texts the setup window
// shows together: two captions on one page with the same key leave the
// second without a working key.
#pragma once

#include <string>
#include <vector>

#include "tools/build/Diagnostics.h"
#include "tools/build/ProjectModel.h"

namespace harbex::build {

struct AccessKeyClash {
    int first, second;  // text numbers
    char key;           // upper case
    std::string page;
};

// The clashes of texts on each page the project's setup can show.
std::vector<AccessKeyClash> FindAccessKeyClashes(const Project& project);

// One warning per clash, naming both texts.
void WarnOfAccessKeyClashes(const Project& project, Diagnostics& diagnostics);

}  // namespace harbex::build
