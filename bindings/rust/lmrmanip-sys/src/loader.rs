//! Loading `LMRManip.dll` at run time, so that a program starts (and can say
//! what is wrong) where the DLL is missing or of the other width.
use crate::{Exports, HMODULE};
use std::ffi::{OsStr, OsString};
use std::fmt;
use std::os::windows::ffi::OsStrExt;

#[link(name = "kernel32")]
extern "system" {
    fn LoadLibraryExW(name: *const u16, file: *mut std::ffi::c_void, flags: u32) -> HMODULE;
    fn FreeLibrary(module: HMODULE) -> i32;
    fn GetLastError() -> u32;
}

// Where a bare name is looked for: the program's own folder, the folders
// added with AddDllDirectory, and System32; never the current folder or
// PATH, where anyone who can leave a file could plant a DLL of that name.
const LOAD_LIBRARY_SEARCH_APPLICATION_DIR: u32 = 0x0000_0200;
const LOAD_LIBRARY_SEARCH_USER_DIRS: u32 = 0x0000_0400;
const LOAD_LIBRARY_SEARCH_SYSTEM32: u32 = 0x0000_0800;
const SEARCH_FOLDERS: u32 = LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_USER_DIRS | LOAD_LIBRARY_SEARCH_SYSTEM32;

const ERROR_MOD_NOT_FOUND: u32 = 126;
const ERROR_BAD_EXE_FORMAT: u32 = 193;

/// Why `LMRManip.dll` could not be used.
#[derive(Debug, Clone, PartialEq, Eq)]
pub enum LoadError {
    /// `LoadLibraryExW` failed with this Windows error code.
    Library { path: OsString, code: u32 },
    /// The module loaded but lacks this export: it is not LMRManip.dll, or
    /// not a version of it with all 22 exports.
    Export { path: OsString, name: &'static str },
}

impl fmt::Display for LoadError {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match self {
            LoadError::Library { path, code } => {
                let why = match *code {
                    ERROR_MOD_NOT_FOUND => ": not found (put it beside the program, or give its path)",
                    ERROR_BAD_EXE_FORMAT => ": not a DLL of this program's width",
                    _ => "",
                };
                write!(f, "cannot load {} (Windows error {}){}", path.to_string_lossy(), code, why)
            }
            LoadError::Export { path, name } => {
                write!(f, "{} has no export {}: not a complete LMRManip.dll", path.to_string_lossy(), name)
            }
        }
    }
}

impl std::error::Error for LoadError {}

/// One loaded `LMRManip.dll` and its exports; unloaded when dropped.
pub struct Library {
    module: HMODULE,
    exports: Exports,
}

impl Library {
    /// Loads the DLL at `path`, absolute, or, for a bare file name such as
    /// `"LMRManip.dll"`, from the program's own folder, the folders added
    /// with `AddDllDirectory`, or System32: never from the current folder
    /// or `PATH`.
    pub fn load(path: &OsStr) -> Result<Library, LoadError> {
        let wide: Vec<u16> = path.encode_wide().chain(Some(0)).collect();
        // SAFETY: `wide` is a NUL-terminated UTF-16 path.
        let module = unsafe { LoadLibraryExW(wide.as_ptr(), std::ptr::null_mut(), SEARCH_FOLDERS) };
        if module.is_null() {
            let code = unsafe { GetLastError() };
            return Err(LoadError::Library { path: path.to_owned(), code });
        }
        // SAFETY: `module` is loaded; the table's types are the DLL's.
        match unsafe { Exports::find(module) } {
            Ok(exports) => Ok(Library { module, exports }),
            Err(name) => {
                unsafe { FreeLibrary(module) };
                Err(LoadError::Export { path: path.to_owned(), name })
            }
        }
    }

    /// The exports, valid as long as `self`.
    pub fn exports(&self) -> &Exports {
        &self.exports
    }
}

impl Drop for Library {
    fn drop(&mut self) {
        // SAFETY: the module was loaded by `load` and nothing of it is used
        // after this (`exports` borrows `self`).
        unsafe { FreeLibrary(self.module) };
    }
}
