#include "Arguments.h"

#include "shared/Numbers.h"
#include "shared/ParseFailure.h"

bool NumberAt(const Arguments &args, size_t index, int &number, Text &error) {
    uint32_t bits;
    if (!ParseNumber32(args[index], &bits))
        return Fail(error, "not a 32-bit number: '", args[index], "' (use decimal or 0x-hex)");
    number = (int)bits;
    return true;
}
