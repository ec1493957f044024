// harbex-info: looks into a setup package.
#include <iostream>

#include "tools/info/InfoCommand.h"

int main(int argc, char** argv) { return harbex::info::RunInfo(argc, argv, std::cout, std::cerr); }
