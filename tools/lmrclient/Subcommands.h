// The subcommands: each makes one library call and hands back its answers.
#ifndef LMRCLIENT_SUBCOMMANDS_H
#define LMRCLIENT_SUBCOMMANDS_H

#include <string>
#include <vector>

#include "Arguments.h"
#include "Report.h"

struct Subcommand {
    const char *name;
    size_t minArgs;
    size_t maxArgs;
    const char *arguments;  // as shown in the usage, e.g. "ID [VALUE]"
    const char *summary;
    Reply (*run)(const Arguments &args);  // may throw UsageError
};

const std::vector<Subcommand> &AllSubcommands();

// Null if there is no subcommand of that name.
const Subcommand *FindSubcommand(const std::string &name);

#endif
