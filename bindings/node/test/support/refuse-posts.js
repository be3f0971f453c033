'use strict';
// Makes the loaded LMRManip.dll's PostMessageA fail, as a full message queue
// would: its import slot is pointed at a function that refuses, and put
// back afterwards. The stand-in host has no way to refuse a posted message.

const koffi = require('koffi');

const PageReadWrite = 0x04;
const pointerBytes = koffi.sizeof('void *');

let kernel;
function kernel32() {
    if (kernel) return kernel;
    const k32 = koffi.load('kernel32.dll');
    const f = (name, result, args) => k32.func('__stdcall', name, result, args);
    kernel = {
        postProto: koffi.proto('__stdcall', 'RefusedPost', 'int', ['void *', 'uint32_t', 'uintptr_t', 'intptr_t']),
        GetModuleHandleW: f('GetModuleHandleW', 'uintptr_t', ['const char16_t *']),
        read: f('RtlMoveMemory', 'void', ['void *', 'uintptr_t', 'uintptr_t']),
        write: f('RtlMoveMemory', 'void', ['uintptr_t', 'void *', 'uintptr_t']),
        VirtualProtect: f('VirtualProtect', 'int', ['uintptr_t', 'uintptr_t', 'uint32_t', 'uint32_t *']),
    };
    return kernel;
}

function readBytes(address, length) {
    const bytes = Buffer.alloc(length);
    kernel32().read(bytes, address, length);
    return bytes;
}

const readWord = (address) => readBytes(address, 4).readUInt32LE(0);
const readPointer = (address) => {
    const bytes = readBytes(address, pointerBytes);
    return pointerBytes === 8 ? Number(bytes.readBigUInt64LE(0)) : bytes.readUInt32LE(0);
};
const readName = (address) => {
    const bytes = readBytes(address, 64);
    return bytes.subarray(0, bytes.indexOf(0)).toString('latin1');
};

// The address of the import slot of `dll`!`name` in the module at `base`.
function importSlot(base, dll, name) {
    const header = base + readWord(base + 0x3c);
    const importsRva = readWord(header + (pointerBytes === 8 ? 24 + 120 : 24 + 104));
    for (let descriptor = base + importsRva; readWord(descriptor + 12) !== 0; descriptor += 20) {
        if (readName(base + readWord(descriptor + 12)).toLowerCase() !== dll) continue;
        const names = base + readWord(descriptor);
        const slots = base + readWord(descriptor + 16);
        for (let i = 0; ; i++) {
            const entry = readPointer(names + i * pointerBytes);
            if (entry === 0) break;
            const byOrdinal = pointerBytes === 8 ? entry >= 2 ** 63 : entry >= 2 ** 31;
            if (!byOrdinal && readName(base + entry + 2) === name) return slots + i * pointerBytes;
        }
    }
    throw new Error(`${dll}!${name} is not imported`);
}

function writePointer(slot, value) {
    const k = kernel32();
    const old = new Uint32Array(1);
    if (!k.VirtualProtect(slot, pointerBytes, PageReadWrite, old)) throw new Error('VirtualProtect failed');
    const bytes = Buffer.alloc(pointerBytes);
    if (pointerBytes === 8) bytes.writeBigUInt64LE(BigInt(value)); else bytes.writeUInt32LE(Number(value));
    k.write(slot, bytes, pointerBytes);
    k.VirtualProtect(slot, pointerBytes, old[0], new Uint32Array(1));
}

// Runs `body` while every PostMessageA of the DLL at `dllPath` fails; gives
// how many posts were refused.
function withPostsRefused(dllPath, body) {
    const base = kernel32().GetModuleHandleW(dllPath);
    if (!base) throw new Error(`${dllPath} is not loaded`);
    const slot = importSlot(Number(base), 'user32.dll', 'PostMessageA');
    const original = readPointer(slot);
    let refused = 0;
    const refuse = koffi.register(() => {
        refused++;
        return 0;
    }, koffi.pointer(kernel32().postProto));
    writePointer(slot, koffi.address(refuse));
    try {
        body();
    } finally {
        writePointer(slot, original);
        koffi.unregister(refuse);
    }
    return refused;
}

module.exports = { withPostsRefused };
