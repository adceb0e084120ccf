#pragma once
// The progress window of a long job on screen.
#include <QString>
#include <functional>

#include "JobProgress.h"

// Runs the job; its window comes up only when the job has run for showAfterMs
// and is brought up to date at most every updateMs. Returns false when the
// user stopped the job.
bool RunJobWithProgressWindow(const QString& caption, const std::function<void(JobProgress&)>& job,
                              int showAfterMs = 500, int updateMs = 100);
