#pragma once
// fpctl profile save FILE / profile apply FILE [--dry-run]: the shop
// profile's functions that the profile window runs, with their outcome as
// key=value lines or JSON.
#include "CommandLayer.h"
#include "fpctl_args.h"
#include "fpctl_jobs.h"

// Returns the exit status: 0 done, 1 a printer read or write failed or was
// refused, 4 the profile cannot be read or is refused (nothing sent) or
// cannot be written.
int RunFpctlProfile(const FpctlArgs& a, CommandLayer& fp, JobProgress& progress, JobOutput& out);
