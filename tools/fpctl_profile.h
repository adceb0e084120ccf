#pragma once
// fpctl profile save FILE / profile apply FILE [--dry-run]: the shop
// profile's functions that the profile window runs, with their outcome as
// key=value lines or JSON.
#include "CommandLayer.h"
#include "fpctl_args.h"
#include "fpctl_jobs.h"

// Return the exit status: Done, Failed when a printer read or write failed
// or was refused, File when the profile cannot be read or is refused
// (nothing sent) or cannot be written.
int RunFpctlProfileSave(const FpctlArgs& a, CommandLayer& fp, JobOutput& out);
// With its progress on stderr; --dry-run only reads.
int RunFpctlProfileApply(const FpctlArgs& a, CommandLayer& fp, JobOutput& out);
