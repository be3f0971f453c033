#include "Arguments.h"

#include "shared/Numbers.h"

int NumberAt(const Arguments &args, size_t index) {
    uint32_t bits;
    if (!ParseNumber32(args.at(index).c_str(), &bits))
        throw UsageError("not a 32-bit number: '" + args[index] + "' (use decimal or 0x-hex)");
    return (int)bits;
}
