#pragma once
// The model row (FPModels.h) of the model chosen at start, for the
// programming windows (header lines, settings menu, logo).
#include "FPModels.h"

// An unknown index counts as OTHER.
const FPModelInfo& ProgramModel();
