#pragma once
// fpctl's jobs in-process on the virtual printer: one runner for the tests
// of its jobs. Job() takes the words that follow "--port sim" on the command
// line, runs the job through the console's command layer and keeps its
// output in both forms.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "fpctl_args.h"
#include "fpctl_jobs.h"

class FpctlTest : public ShellTest {
protected:
    ConsoleEvents console;
    CommandLayer consoleLayer{console};

    void SetUp() override
    {
        ShellTest::SetUp();
        consoleLayer.Link().Attach(&port);  // the line fpctl opens with --port sim
    }

    struct Run {
        int status = -1;
        JobOutput out;
        std::string lines;  // key=value form
        QJsonObject json;
    };
    Run Job(std::vector<std::string> words)
    {
        std::vector<std::string> args = {"--port", "sim"};
        args.insert(args.end(), words.begin(), words.end());
        FpctlArgs a;
        std::string error;
        EXPECT_TRUE(ParseFpctlArgs(args, a, error)) << error;
        Run r;
        consoleLayer.Link().Attach(&port);
        r.status = RunFpctlJob(a, consoleLayer, console, r.out);
        r.lines = r.out.Render(false);
        const QByteArray json = QByteArray::fromStdString(r.out.Render(true));
        QJsonParseError parse{};
        r.json = QJsonDocument::fromJson(json, &parse).object();
        EXPECT_EQ(parse.error, QJsonParseError::NoError) << json.toStdString();
        EXPECT_TRUE(json.endsWith("}\n"));
        return r;
    }
    // A file in the test's working directory.
    std::string Path(const char* name) { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
};
