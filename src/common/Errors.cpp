// Errors.h is header-only; this file gives the library its first object.
#include "common/Errors.h"
