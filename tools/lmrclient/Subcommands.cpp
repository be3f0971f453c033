#include "Subcommands.h"

#include "LMRManip.h"
#include "LetterCommands.h"
#include "SpeechCommands.h"

namespace {

bool Answer(Reply &reply, int result) {
    reply.result = result;
    return true;
}

bool YesNo(Reply &reply, int result) {
    reply.zeroIsFailure = true;
    return Answer(reply, result);
}

bool RunAlive(const Arguments &, Reply &reply, Text &) { return YesNo(reply, IsLumeralAlive()); }

// Status 1 is the host's readiness.
bool RunReady(const Arguments &, Reply &reply, Text &) { return YesNo(reply, GetLumeralStatus(1, 0)); }

bool RunAttribute(const Arguments &args, Reply &reply, Text &error) {
    int id;
    return NumberAt(args, 0, id, error) && Answer(reply, GetLumeralAttribute(id));
}

bool RunStatus(const Arguments &args, Reply &reply, Text &error) {
    int id, value = 0;
    if (!NumberAt(args, 0, id, error) || (args.count > 1 && !NumberAt(args, 1, value, error))) return false;
    return Answer(reply, GetLumeralStatus(id, value));
}

bool RunSetStatus(const Arguments &args, Reply &reply, Text &error) {
    int id, first, second;
    if (!NumberAt(args, 0, id, error) || !NumberAt(args, 1, first, error) || !NumberAt(args, 2, second, error))
        return false;
    return Answer(reply, SetLumeralStatus(id, first, second));
}

bool RunVoiceStopped(const Arguments &, Reply &reply, Text &) {
    reply.hasSecond = true;
    return Answer(reply, IsLumeralVoiceStopped(&reply.second));
}

bool RunSubscribe(const Arguments &args, Reply &reply, Text &error) {
    int first, second;
    if (!NumberAt(args, 0, first, error) || !NumberAt(args, 1, second, error)) return false;
    return YesNo(reply, RegisterEventMessage(first, second));
}

bool RunUnsubscribe(const Arguments &args, Reply &reply, Text &error) {
    int first, second;
    if (!NumberAt(args, 0, first, error) || !NumberAt(args, 1, second, error)) return false;
    return YesNo(reply, UnregisterEventMessage(first, second));
}

// The library reports one match per call, so each one after the first is
// another lookup.
bool RunKey(const Arguments &args, Reply &reply, Text &error) {
    int command;
    if (!NumberAt(args, 0, command, error)) return false;
    unsigned short modifier = 0, key = 0;
    Answer(reply, GetLumeralShortcutKey((unsigned int)command, &modifier, &key, 0));
    for (int index = 0; index < reply.result; ++index) {
        if (index > 0) GetLumeralShortcutKey((unsigned int)command, &modifier, &key, index);
        Compose(reply.note, index > 0 ? "\n" : "", "match ", (uint32_t)index, ": modifier ", (uint32_t)modifier,
                " key ", (uint32_t)key);
    }
    return true;
}

bool RunLibGet(const Arguments &args, Reply &reply, Text &error) {
    int id;
    return NumberAt(args, 0, id, error) && Answer(reply, GetLMDllAttributeInt(id));
}

// Reads the value back so the run shows what the library kept (it clamps
// and truncates some attributes).
bool RunLibSet(const Arguments &args, Reply &reply, Text &error) {
    int id, value;
    if (!NumberAt(args, 0, id, error) || !NumberAt(args, 1, value, error)) return false;
    SetLMDllAttributeInt(id, value);
    return Answer(reply, GetLMDllAttributeInt(id));
}

const Subcommand Table[] = {
    {"alive", 0, 0, "", "is the host running? exits 1 on a 0 answer", RunAlive},
    {"ready", 0, 0, "", "is the host ready (status 1)? exits 1 on a 0 answer", RunReady},
    {"attribute", 1, 1, "ID", "read host attribute ID", RunAttribute},
    {"status", 1, 2, "ID [VALUE]", "read host status ID, passing VALUE (default 0)", RunStatus},
    {"set-status", 3, 3, "ID FIRST SECOND", "set host status ID to FIRST, SECOND", RunSetStatus},
    {"voice-stopped", 0, 0, "", "has the voice stopped? also prints the second answer", RunVoiceStopped},
    {"subscribe", 2, 2, "FIRST SECOND", "register for host event messages; exits 1 if not posted", RunSubscribe},
    {"unsubscribe", 2, 2, "FIRST SECOND", "cancel a registration; exits 1 if not posted", RunUnsubscribe},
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

}  // namespace

SubcommandTable AllSubcommands() { return {Table, sizeof Table / sizeof Table[0]}; }

const Subcommand *FindSubcommand(const char *name) {
    for (const Subcommand &command : AllSubcommands())
        if (SameText(name, command.name)) return &command;
    return nullptr;
}
