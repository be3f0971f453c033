#include "Tokens.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

Tokens SplitTokens(const char *line) {
    Tokens tokens = {};
    AppendPiece(tokens.copy, line);
    for (size_t at = 0; at < tokens.copy.count;) {
        char *text = tokens.copy.items;
        while (at < tokens.copy.count && IsBlank(text[at])) text[at++] = '\0';
        if (at == tokens.copy.count) break;
        Append(tokens.words, (const char *)text + at);
        while (at < tokens.copy.count && !IsBlank(text[at])) ++at;
    }
    return tokens;
}

void ReleaseTokens(Tokens &tokens) {
    Release(tokens.words);
    Release(tokens.copy);
}
