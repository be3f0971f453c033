/* Text formatted here rather than by a C runtime's printf family, whose
 * names and behaviour differ between MinGW's runtime and MSVC's, and which
 * some runtimes cannot take variadic arguments into at all (a runtime built
 * for another calling convention than the program's): the same objects then
 * link and run with any runtime, or none. */
#include "shared/FormatText.h"

/* Where the text goes; `end` is the last byte, kept for the terminator. */
typedef struct Output {
    char *at;
    char *end;
} Output;

static void Put(Output *o, char ch) {
    if (o->at < o->end) *o->at++ = ch;
}

static void PutText(Output *o, const char *text) {
    if (!text) text = "(null)";
    while (*text) Put(o, *text++);
}

static const char UpperDigits[] = "0123456789ABCDEF";
static const char LowerDigits[] = "0123456789abcdef";

/* `value` in `base` (10 or 16) with the digits of `digitSet`, zero-padded
 * to `width` characters, the sign counted. */
static void PutNumber(Output *o, unsigned long value, const char *digitSet, unsigned int base, unsigned int width,
                      int negative) {
    char digits[32];
    unsigned int n = 0;
    do {
        digits[n++] = digitSet[value % base];
        value /= base;
    } while (value);
    if (negative) Put(o, '-');
    for (unsigned int used = n + (negative ? 1u : 0u); used < width; ++used) Put(o, '0');
    while (n) Put(o, digits[--n]);
}

/* Writes the rest of the format as it stands. */
static const char *PutVerbatim(Output *o, const char *format) {
    while (*format) Put(o, *format++);
    return format;
}

/* One conversion after its '%': a zero-padded width for a number, an 'l',
 * then the letter. Returns where the format goes on: at its end after a
 * conversion it does not know, which is written from its '%' on with all
 * that follows, since reading its argument as any other type would throw
 * every later argument out. */
static const char *PutConversion(Output *o, const char *spec, va_list *args) {
    const char *start = spec - 1;
    int hasWidth = *spec == '0';
    unsigned int width = 0;
    while (*spec >= '0' && *spec <= '9') width = width * 10 + (unsigned int)(*spec++ - '0');
    if (!hasWidth && spec != start + 1) return PutVerbatim(o, start); /* printf would pad with blanks */
    int isLong = *spec == 'l';
    if (isLong) ++spec;
    switch (*spec) {
    case 's':
        if (hasWidth || isLong) return PutVerbatim(o, start);
        PutText(o, va_arg(*args, const char *));
        break;
    case 'd': {
        long value = isLong ? va_arg(*args, long) : va_arg(*args, int);
        PutNumber(o, value < 0 ? 0ul - (unsigned long)value : (unsigned long)value, UpperDigits, 10, width,
                  value < 0);
        break;
    }
    case 'u':
    case 'X':
    case 'x': {
        unsigned long value = isLong ? va_arg(*args, unsigned long) : va_arg(*args, unsigned int);
        PutNumber(o, value, *spec == 'x' ? LowerDigits : UpperDigits, *spec == 'u' ? 10 : 16, width, 0);
        break;
    }
    case '%':
        if (hasWidth || isLong) return PutVerbatim(o, start);
        Put(o, '%');
        break;
    default: return PutVerbatim(o, start);
    }
    return spec + 1;
}

void FormatTextList(char *out, size_t room, const char *format, va_list args) {
    if (!room) return;
    Output o = {out, out + room - 1};
    va_list copy;
    va_copy(copy, args);
    while (*format) {
        if (*format == '%') format = PutConversion(&o, format + 1, &copy);
        else Put(&o, *format++);
    }
    va_end(copy);
    *o.at = '\0';
}

void FormatText(char *out, size_t room, const char *format, ...) {
    va_list args;
    va_start(args, format);
    FormatTextList(out, room, format, args);
    va_end(args);
}
