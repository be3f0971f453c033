/* What a C runtime gives the code that the compiler itself emits, for the
 * MSVC-style builds, which link no runtime: clang calls memset, memcpy and
 * memmove for large initialisations and copies (and for loops that do the
 * same), probes the stack through __chkstk before a frame of more than a
 * page, and divides 64-bit integers on x86 through __alldiv and __allrem
 * (which an optimised build may not need). Built with -fno-builtin, so that
 * these loops are not turned back into calls to themselves. The MinGW build
 * gets the same from msvcrt.dll and libgcc. */
#include <stddef.h>

void *memset(void *to, int value, size_t count) {
    unsigned char *out = (unsigned char *)to;
    while (count--) *out++ = (unsigned char)value;
    return to;
}

void *memcpy(void *to, const void *from, size_t count) {
    unsigned char *out = (unsigned char *)to;
    const unsigned char *in = (const unsigned char *)from;
    while (count--) *out++ = *in++;
    return to;
}

/* The ranges may overlap: copied from the end when `to` lies above `from`. */
void *memmove(void *to, const void *from, size_t count) {
    unsigned char *out = (unsigned char *)to;
    const unsigned char *in = (const unsigned char *)from;
    if (out <= in) {
        while (count--) *out++ = *in++;
    } else {
        while (count--) out[count] = in[count];
    }
    return to;
}

#if defined(__i386__)

/* 64-bit division by shift and subtract, so that it needs no division
 * helper itself: the quotient truncated toward zero, and the remainder with
 * the dividend's sign, as C's / and % give them. */
static long long Divide64(long long dividend, long long divisor, long long *remainder) {
    unsigned long long n = dividend < 0 ? 0 - (unsigned long long)dividend : (unsigned long long)dividend;
    unsigned long long d = divisor < 0 ? 0 - (unsigned long long)divisor : (unsigned long long)divisor;
    unsigned long long quotient = 0, rest = 0;
    for (int bit = 63; bit >= 0; --bit) {
        rest = (rest << 1) | ((n >> bit) & 1);
        if (rest >= d) {
            rest -= d;
            quotient |= 1ULL << bit;
        }
    }
    *remainder = dividend < 0 ? (long long)(0 - rest) : (long long)rest;
    return (dividend < 0) != (divisor < 0) ? (long long)(0 - quotient) : (long long)quotient;
}

long long LmrQuotient64(long long dividend, long long divisor);
long long LmrQuotient64(long long dividend, long long divisor) {
    long long remainder;
    return Divide64(dividend, divisor, &remainder);
}

long long LmrRemainder64(long long dividend, long long divisor);
long long LmrRemainder64(long long dividend, long long divisor) {
    long long remainder;
    Divide64(dividend, divisor, &remainder);
    return remainder;
}

/* __alldiv and __allrem (dividend, divisor): both on the stack, the result
 * in edx:eax, and the callee pops its 16 bytes of arguments. Each push
 * moves the next argument up to 16(%esp). */
#define LMR_DIVISION_HELPER(name, function) \
    ".text\n"                               \
    ".globl " name "\n" name ":\n"           \
    "    pushl 16(%esp)\n"                   \
    "    pushl 16(%esp)\n"                   \
    "    pushl 16(%esp)\n"                   \
    "    pushl 16(%esp)\n"                   \
    "    calll " function "\n"               \
    "    addl $16, %esp\n"                   \
    "    retl $16\n"
__asm__(LMR_DIVISION_HELPER("__alldiv", "_LmrQuotient64"));
__asm__(LMR_DIVISION_HELPER("__allrem", "_LmrRemainder64"));

/* __chkstk: eax holds the frame size. Touches each page from the current
 * top of the stack down to the new one, in order, so that the guard page
 * grows the stack, then moves esp down by that size and returns. */
__asm__(".text\n"
        ".globl __chkstk\n"
        "__chkstk:\n"
        "    pushl %ecx\n"
        "    leal 4(%esp), %ecx\n" /* the caller's esp, less the return address */
        "    subl %eax, %ecx\n"    /* the new top */
        "    sbbl %eax, %eax\n"    /* a size past the bottom of memory ends at 0 */
        "    notl %eax\n"
        "    andl %eax, %ecx\n"
        "    movl %esp, %eax\n"
        "    andl $-4096, %eax\n"
        "1:  cmpl %eax, %ecx\n"
        "    jae 2f\n"
        "    subl $4096, %eax\n"
        "    testl %eax, (%eax)\n"
        "    jmp 1b\n"
        "2:  movl %ecx, %eax\n"
        "    popl %ecx\n"
        "    xchgl %eax, %esp\n"
        "    movl (%eax), %eax\n" /* the return address, to the new top */
        "    movl %eax, (%esp)\n"
        "    retl\n");

#elif defined(__x86_64__)

/* __chkstk: rax holds the frame size. Touches each page from the caller's
 * rsp down to rsp - rax, in order; the caller moves rsp itself. Keeps
 * every register. */
__asm__(".text\n"
        ".globl __chkstk\n"
        "__chkstk:\n"
        "    pushq %rcx\n"
        "    pushq %rax\n"
        "    cmpq $4096, %rax\n"
        "    leaq 24(%rsp), %rcx\n" /* the caller's rsp */
        "    jb 2f\n"
        "1:  subq $4096, %rcx\n"
        "    testq %rcx, (%rcx)\n"
        "    subq $4096, %rax\n"
        "    cmpq $4096, %rax\n"
        "    ja 1b\n"
        "2:  subq %rax, %rcx\n"
        "    testq %rcx, (%rcx)\n"
        "    popq %rax\n"
        "    popq %rcx\n"
        "    retq\n");

#elif defined(__aarch64__)

/* __chkstk: x15 holds the frame size in units of 16 bytes. Touches each page
 * below sp, in order, until the size is covered; the caller moves sp itself.
 * Uses only x16 and x17, the registers a call may clobber on its way. */
__asm__(".text\n"
        ".globl __chkstk\n"
        "__chkstk:\n"
        "    lsl x16, x15, #4\n"
        "    mov x17, sp\n"
        "1:  sub x17, x17, #4096\n"
        "    subs x16, x16, #4096\n"
        "    ldr xzr, [x17]\n"
        "    b.gt 1b\n"
        "    ret\n");

#endif
