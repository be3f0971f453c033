// The subcommands: each makes one library call and hands back its answers.
#ifndef LMRCLIENT_SUBCOMMANDS_H
#define LMRCLIENT_SUBCOMMANDS_H

#include <stddef.h>

#include "Arguments.h"
#include "Report.h"

struct Subcommand {
    const char *name;
    size_t minArgs;
    size_t maxArgs;
    const char *arguments;  // as shown in the usage, e.g. "ID [VALUE]"
    const char *summary;
    // False on bad command-line use, with its message in `error`.
    bool (*run)(const Arguments &args, Reply &reply, Text &error);
};

struct SubcommandTable {
    const Subcommand *items;
    size_t count;

    const Subcommand *begin() const { return items; }
    const Subcommand *end() const { return items + count; }
};

SubcommandTable AllSubcommands();

// Null if there is no subcommand of that name.
const Subcommand *FindSubcommand(const char *name);

#endif
