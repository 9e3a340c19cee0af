#pragma once

#include "savefile.h"

// Shared by the writer's files (savefile.cpp and each platform's half), not
// by its users.

// The hooks the tests set with SetSaveFileTestHooks.
const SaveFileTestHooks &CurrentSaveFileTestHooks();
