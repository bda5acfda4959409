/*
 * Turns the build's AB_VERSION macro into one constant shared by all users.
 */
#include "data/Version.h"

#ifndef AB_VERSION
#error "AB_VERSION comes from the project's version in CMakeLists.txt"
#endif

const char* const kGameVersion = AB_VERSION;
