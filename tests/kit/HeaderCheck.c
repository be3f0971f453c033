/* Compiled by check_header.sh as C89, C99, C++98 and C++17 with every
 * warning an error, with the test-host header beside the client header. ExportChecks.h, made from tests/exports.txt, names each
 * export once: its pointer type must take the declared function as it is. */
#include "LMRManip.h"
#include "LMRTestHost.h"

#if defined(__cplusplus) && __cplusplus >= 201103L
#include <type_traits>
#define LMR_CHECK(name) static_assert(std::is_same<decltype(&name), PFN_##name>::value, #name);
#else
#define LMR_CHECK(name) { PFN_##name pointer = name; (void)pointer; }
#endif

void CheckExportTypes(void);

void CheckExportTypes(void) {
#include "ExportChecks.h"
}
