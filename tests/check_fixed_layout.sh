#!/bin/sh
# The Wine programs of the tests need a fixed address space layout: with the
# kernel's randomisation, now and then a 64-bit one dies before it starts
# (see scripts/test.sh). Fails unless the tests run under `setarch -R`.
personality=$(cat /proc/self/personality)
if [ $((0x$personality & 0x0040000)) -eq 0 ]; then
    echo "address space randomisation is on (personality $personality): run the tests with scripts/test.sh or under setarch -R" >&2
    exit 1
fi
