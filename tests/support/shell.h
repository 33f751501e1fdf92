// For tests and benchmarks: the built programs' paths and shell commands built from words
// that may hold any character.
#pragma once
#include <string>

namespace wdtest {

// The text as one single-quoted shell word.
std::string ShellQuote(const std::string& s);
// A program of the build ("simhost", "wavedesk", "zmt") or a file made beside them.
std::string BinaryPath(const char* name);
// The command's exit status; -1 when it did not exit normally.
int RunShell(const std::string& cmd);
// What the command printed on its standard output.
std::string ShellOutput(const std::string& cmd);
// The whole file, or "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace wdtest
