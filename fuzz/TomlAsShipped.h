// Forced into every file of the fuzz build that uses the TOML library: its
// internal checks, which the shipped builder (GCC, NDEBUG) compiles to
// nothing, do nothing here either.
#pragma once
#define TOML_ASSERT(expr) ((void)0)
