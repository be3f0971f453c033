// The speech subcommands.
#ifndef LMRCLIENT_SPEECH_COMMANDS_H
#define LMRCLIENT_SPEECH_COMMANDS_H

#include "Arguments.h"
#include "Report.h"

bool RunSay(const Arguments &args, Reply &reply, Text &error);
bool RunStop(const Arguments &args, Reply &reply, Text &error);
bool RunSpeaking(const Arguments &args, Reply &reply, Text &error);
bool RunSyncDone(const Arguments &args, Reply &reply, Text &error);

#endif
