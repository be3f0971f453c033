// Runs a program as a person at a console would: a command line that may
// hold any Unicode text, an optional standard input, and both output
// streams captured.
#ifndef LMRTEST_TOOL_RUN_H
#define LMRTEST_TOOL_RUN_H

#include <windows.h>

#include <string>

struct ToolRun {
    int exitCode = -1;  // -1: it did not end in time
    std::string out;
    std::string err;
};

// `commandLine` is UTF-8; `input` is written to the program's stdin, which
// is then closed.
ToolRun RunTool(const std::string &commandLine, const std::string &input = "", DWORD timeoutMs = 30000);

// The command line of one of the programs beside the test: "\"PATH\" ARGS".
std::string ToolCommand(const char *program, const std::string &arguments);

// Writes `content` to a file `name` in the temporary folder; its path.
std::string TempFile(const char *name, const std::string &content);

// For checks of what a program printed.
inline bool Contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

#endif
