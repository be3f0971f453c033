using System.Runtime.CompilerServices;

// The version, title and description come from the build (the version file
// the CMake build writes).
[assembly: InternalsVisibleTo("LMRManip.Tests")]
