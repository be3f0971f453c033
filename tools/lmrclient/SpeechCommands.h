// The speech subcommands.
#ifndef LMRCLIENT_SPEECH_COMMANDS_H
#define LMRCLIENT_SPEECH_COMMANDS_H

#include "Arguments.h"
#include "Report.h"

Reply RunSay(const Arguments &args);
Reply RunStop(const Arguments &args);
Reply RunSpeaking(const Arguments &args);
Reply RunSyncDone(const Arguments &args);

#endif
