/*
 * Job() puts "--port sim" before the given words, parses the line, attaches the console layer's
 * link to the port inherited from ShellTest and runs the job there, keeping its exit status and
 * output.
 */
#pragma once
// fpctl's profile jobs in-process on the virtual printer: one runner for
// the profile tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellFixture.h"
#include "fpctl_args.h"
#include "fpctl_jobs.h"

class FpctlProfileTest : public ShellTest {
protected:
    ConsoleEvents console;
    CommandLayer consoleLayer{console};

    struct Run {
        int status = -1;
        JobOutput out;
    };
    Run Job(std::vector<std::string> words)
    {
        std::vector<std::string> args = {"--port", "sim"};
        args.insert(args.end(), words.begin(), words.end());
        FpctlArgs a;
        std::string error;
        // A refused line fails the test, but the job still runs with whatever the parser filled
        // in.
        EXPECT_TRUE(ParseFpctlArgs(args, a, error)) << error;
        Run r;
        consoleLayer.Link().Attach(&port);
        r.status = RunFpctlJob(a, consoleLayer, console, r.out);
        return r;
    }
    std::string Path(const char* name) { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
};
