# The project's warnings, for the cross builds and the native ones alike.
# Warnings are errors in CI (scripts/build.sh); a plain configure only shows
# them, so that a newer compiler's new warning does not stop a user's build.
option(LMR_WERROR "Treat compiler warnings as errors" OFF)
set(LMR_WARNINGS -Wall -Wextra $<$<BOOL:${LMR_WERROR}>:-Werror>)
