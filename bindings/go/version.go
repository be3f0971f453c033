package lmrmanip

// Version is the version of this module, the same as that of the DLL it was
// released with.
const Version = "0.1.0"
