#include "Subcommands.h"

#include "LMRManip.h"
#include "LetterCommands.h"
#include "SpeechCommands.h"

namespace {

Reply Answer(int result) {
    Reply reply;
    reply.result = result;
    return reply;
}

Reply YesNo(int result) {
    Reply reply = Answer(result);
    reply.zeroIsFailure = true;
    return reply;
}

Reply RunAlive(const Arguments &) { return YesNo(IsLumeralAlive()); }

// Status 1 is the host's readiness.
Reply RunReady(const Arguments &) { return YesNo(GetLumeralStatus(1, 0)); }

Reply RunAttribute(const Arguments &args) { return Answer(GetLumeralAttribute(NumberAt(args, 0))); }

Reply RunStatus(const Arguments &args) {
    int id = NumberAt(args, 0);
    int value = args.size() > 1 ? NumberAt(args, 1) : 0;
    return Answer(GetLumeralStatus(id, value));
}

Reply RunSetStatus(const Arguments &args) {
    int id = NumberAt(args, 0), first = NumberAt(args, 1), second = NumberAt(args, 2);
    return Answer(SetLumeralStatus(id, first, second));
}

Reply RunVoiceStopped(const Arguments &) {
    int second = 0;
    Reply reply = Answer(IsLumeralVoiceStopped(&second));
    reply.hasSecond = true;
    reply.second = second;
    return reply;
}

Reply RunSubscribe(const Arguments &args) {
    int first = NumberAt(args, 0), second = NumberAt(args, 1);
    return YesNo(RegisterEventMessage(first, second));
}

Reply RunUnsubscribe(const Arguments &args) {
    int first = NumberAt(args, 0), second = NumberAt(args, 1);
    return YesNo(UnregisterEventMessage(first, second));
}

std::string DescribeMatch(int index, unsigned short modifier, unsigned short key) {
    return "match " + std::to_string(index) + ": modifier " + std::to_string(modifier) + " key " +
           std::to_string(key);
}

// The library reports one match per call, so each one after the first is
// another lookup.
Reply RunKey(const Arguments &args) {
    unsigned int command = (unsigned int)NumberAt(args, 0);
    unsigned short modifier = 0, key = 0;
    Reply reply = Answer(GetLumeralShortcutKey(command, &modifier, &key, 0));
    for (int index = 0; index < reply.result; ++index) {
        if (index > 0) GetLumeralShortcutKey(command, &modifier, &key, index);
        reply.note += (index > 0 ? "\n" : "") + DescribeMatch(index, modifier, key);
    }
    return reply;
}

Reply RunLibGet(const Arguments &args) { return Answer(GetLMDllAttributeInt(NumberAt(args, 0))); }

// Reads the value back so the run shows what the library kept (it clamps
// and truncates some attributes).
Reply RunLibSet(const Arguments &args) {
    int id = NumberAt(args, 0), value = NumberAt(args, 1);
    SetLMDllAttributeInt(id, value);
    return Answer(GetLMDllAttributeInt(id));
}

}  // namespace

const std::vector<Subcommand> &AllSubcommands() {
    static const std::vector<Subcommand> table = {
        {"alive", 0, 0, "", "is the host running? exits 1 on a 0 answer", RunAlive},
        {"ready", 0, 0, "", "is the host ready (status 1)? exits 1 on a 0 answer", RunReady},
        {"attribute", 1, 1, "ID", "read host attribute ID", RunAttribute},
        {"status", 1, 2, "ID [VALUE]", "read host status ID, passing VALUE (default 0)", RunStatus},
        {"set-status", 3, 3, "ID FIRST SECOND", "set host status ID to FIRST, SECOND", RunSetStatus},
        {"voice-stopped", 0, 0, "", "has the voice stopped? also prints the second answer",
         RunVoiceStopped},
        {"subscribe", 2, 2, "FIRST SECOND", "register for host event messages; exits 1 if not posted", RunSubscribe},
        {"unsubscribe", 2, 2, "FIRST SECOND", "cancel a registration; exits 1 if not posted",
         RunUnsubscribe},
        {"say", 1, 16, "[--ansi] [--sync] [--pauses] [--notify] [--flags N] [--param1 N] [--param2 N] [--param3 N] TEXT",
         "speak TEXT (\"-\": read it from standard input) with the simple call\n"
         "of its form (--ansi: converted to the ANSI code page first);\n"
         "--notify, or a --param2, makes the full request instead: synchronous,\n"
         "waiting for the completion event",
         RunSay},
        {"stop", 0, 1, "[PARAM]", "stop speaking, passing PARAM (default 0)", RunStop},
        {"speaking", 0, 0, "", "is the host speaking? prints its answer", RunSpeaking},
        {"sync-done", 0, 0, "", "has the last synchronous speech finished? exits 1 if not", RunSyncDone},
        {"key", 1, 1, "COMMAND",
         "list the keys the host assigns to its command COMMAND:\n"
         "the number of matches, then each with its modifier and key code",
         RunKey},
        {"letter", 1, 3, "[--ansi] CHAR [VALUE]",
         "speak one character: CHAR is a UTF-16 unit, a number (65) or the\n"
         "character itself (A; digits are a number), or with --ansi a text,\n"
         "converted to the ANSI code page, whose first character is used;\n"
         "VALUE (default 0) is passed to the host",
         RunLetter},
        {"reading", 1, 5, "[--ansi] [--room N] CHAR [VALUE]",
         "print the host's reading of one character, CHAR as for letter\n"
         "(--ansi: the reading comes back in ANSI); N is the buffer's room\n"
         "in units or bytes, terminator included (default 1027)",
         RunReading},
        {"lib-get", 1, 1, "ID", "read library attribute ID of this process", RunLibGet},
        {"lib-set", 2, 2, "ID VALUE",
         "set library attribute ID and print it read back;\n"
         "the setting lasts only for this process",
         RunLibSet},
    };
    return table;
}

const Subcommand *FindSubcommand(const std::string &name) {
    for (const Subcommand &command : AllSubcommands())
        if (name == command.name) return &command;
    return nullptr;
}
