// The letter subcommands.
#ifndef LMRCLIENT_LETTER_COMMANDS_H
#define LMRCLIENT_LETTER_COMMANDS_H

#include "Arguments.h"
#include "Report.h"

bool RunLetter(const Arguments &args, Reply &reply, Text &error);
bool RunReading(const Arguments &args, Reply &reply, Text &error);

#endif
