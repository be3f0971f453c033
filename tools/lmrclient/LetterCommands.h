// The letter subcommands.
#ifndef LMRCLIENT_LETTER_COMMANDS_H
#define LMRCLIENT_LETTER_COMMANDS_H

#include "Arguments.h"
#include "Report.h"

Reply RunLetter(const Arguments &args);
Reply RunReading(const Arguments &args);

#endif
