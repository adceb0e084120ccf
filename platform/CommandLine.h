#pragma once
// The one reader of every program's command line (tivalo, fpctl, fpsim):
// QCommandLineParser, with options before and after the positional words,
// "--opt value" and "--opt=value", and "--" ending the options. -h/--help and
// --version are options like any other and process() is never called: each
// program answers them itself and keeps its own exit status.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

// Adds options to parser and parses args (the program's name first). On a
// refusal, error says why in the programs' words ("nepoznata opcija: --x",
// "--port trazi vrednost", "--json ne prima vrednost"); the parser still holds
// what it read, so that --help and --version can win over a refusal.
bool ParseCommandLine(QCommandLineParser& parser, const QList<QCommandLineOption>& options, const QStringList& args,
                      QString& error);

// The options' lines of --help, GNU style ("  --port PORT", "  -h, --help",
// and below that "      --version"), each text from the 23rd column; a line
// feed in a text starts a line of its own. Options hidden from the help are
// left out.
QString OptionsHelp(const QList<QCommandLineOption>& options);

// "NAME VERSION" and the copyright and licence lines after it: help2man makes
// these the manual page's COPYRIGHT section.
QString VersionText(const QString& program);
