//! Raw declarations of `LMRManip.dll`, the client library of the Lumeral
//! speech host: the 22 exports as `extern "system"` function types, the
//! `SpeechRequest` record with its layout checked at compile time, the flag
//! bits, attribute ids and last-error codes, and the loading of the DLL at
//! run time.
//!
//! Everything here is as unsafe as the C interface it mirrors; the
//! `lmrmanip` crate builds a safe interface on top.
#![allow(non_snake_case, non_upper_case_globals, non_camel_case_types)]

mod codes;
mod exports;
mod loader;
mod request;

pub use codes::*;
pub use exports::*;
pub use loader::{Library, LoadError};
pub use request::SpeechRequest;

/// A Win32 handle (`HANDLE`): as wide as a pointer.
pub type HANDLE = *mut std::ffi::c_void;
/// A loaded module (`HMODULE`).
pub type HMODULE = *mut std::ffi::c_void;
