//! The loaded library, its attributes, host presence and subscriptions.
use crate::{cell, Error, Result};
use lmrmanip_sys as sys;
use std::ffi::OsStr;
use std::os::raw::c_int;
use std::path::Path;

/// `LMRManip.dll`, loaded. Every call may come from any thread, and no
/// failure is ever reported as an answer; while calls of several threads
/// keep overlapping, an error may be another call's, even one that ended
/// before this call began (see the README's "Errors").
pub struct Library {
    raw: sys::Library,
}

// The DLL's exports may be called from any thread, and the table is only
// read after loading.
unsafe impl Send for Library {}
unsafe impl Sync for Library {}

/// A library attribute: per process, not saved, read at each wait.
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub enum Attribute {
    /// Read-only, always 5.
    Fixed,
    /// Milliseconds of pause per space in pause insertion, 0..10000, default 20.
    PauseUnit,
    /// The reply time-out in ms, default 3500; only the low 16 bits are kept.
    ReplyTimeout,
    /// The lock time-out in ms, default 2500; only the low 16 bits are kept.
    LockTimeout,
}

impl Attribute {
    fn id(self) -> c_int {
        match self {
            Attribute::Fixed => sys::LMR_ATTR_FIXED,
            Attribute::PauseUnit => sys::LMR_ATTR_PAUSE_UNIT,
            Attribute::ReplyTimeout => sys::LMR_ATTR_REPLY_TIMEOUT,
            Attribute::LockTimeout => sys::LMR_ATTR_LOCK_TIMEOUT,
        }
    }
}

impl Library {
    /// Loads `LMRManip.dll` from the program's own folder, the folders the
    /// program added with `AddDllDirectory`, or System32, in that order;
    /// never from the current folder or `PATH`, where anyone who can leave
    /// a file (a document's share, a download folder) could plant a DLL of
    /// that name. Windows 7 needs its update KB2533623 for this search.
    pub fn load() -> std::result::Result<Library, sys::LoadError> {
        Ok(Library { raw: sys::Library::load(OsStr::new("LMRManip.dll"))? })
    }

    /// Loads the DLL at `path`; a relative path is taken from the current
    /// folder, as this program names it.
    pub fn load_from(path: impl AsRef<Path>) -> std::result::Result<Library, sys::LoadError> {
        let path = path.as_ref();
        let absolute = match std::env::current_dir() {
            Ok(folder) if path.is_relative() => folder.join(path),
            _ => path.to_owned(),
        };
        Ok(Library { raw: sys::Library::load(absolute.as_os_str())? })
    }

    pub(crate) fn raw(&self) -> &sys::Exports {
        self.raw.exports()
    }

    /// Runs a call whose result may be an answer or a failure under the
    /// library's mark (see `cell`): its result, or the error when `failed`
    /// says the result is the call's failure value and a code was stored.
    pub(crate) fn answer(&self, failed: impl FnOnce(c_int) -> bool, call: impl FnOnce(&sys::Exports) -> c_int) -> Result<c_int> {
        let raw = self.raw();
        let marked = cell::enter(raw);
        let result = call(raw);
        match marked.failure() {
            Some(error) if failed(result) => Err(error),
            _ => Ok(result),
        }
    }

    /// Runs a call whose result 0 says that it failed: its result, or the
    /// error of the code stored since the mark, `uncoded` when none was.
    pub(crate) fn checked(&self, uncoded: Error, call: impl FnOnce(&sys::Exports) -> c_int) -> Result<c_int> {
        let raw = self.raw();
        let marked = cell::enter(raw);
        match call(raw) {
            0 => Err(marked.failure().unwrap_or(uncoded)),
            result => Ok(result),
        }
    }

    /// Sets a library attribute (see [`Attribute`] for what is stored).
    /// [`Attribute::Fixed`] gives [`Error::InvalidArgument`].
    pub fn set_attribute(&self, attribute: Attribute, value: i32) -> Result<()> {
        if attribute == Attribute::Fixed {
            return Err(Error::InvalidArgument);
        }
        // SAFETY: integers only.
        unsafe { (self.raw().SetLMDllAttributeInt)(attribute.id(), value) };
        Ok(())
    }

    /// A library attribute's value (the time-outs as 0..65535).
    pub fn attribute(&self, attribute: Attribute) -> i32 {
        // SAFETY: integers only; every `Attribute` is defined.
        unsafe { (self.raw().GetLMDllAttributeInt)(attribute.id()) }
    }

    /// Whether the host's window exists. Does not wait.
    pub fn is_alive(&self) -> bool {
        unsafe { (self.raw().IsLumeralAlive)() != 0 }
    }

    /// Whether the host has signalled that it is ready and its window
    /// exists (status 1). Does not wait.
    pub fn is_ready(&self) -> bool {
        unsafe { (self.raw().GetLumeralStatus)(1, 0) != 0 }
    }

    /// Subscribes to the host's event messages. What `first` and `second`
    /// mean is the host's business; they reach its window as lParam and
    /// wParam. [`Error::NotDelivered`] when the host is absent or the
    /// message could not be posted.
    pub fn subscribe(&self, first: i32, second: i32) -> Result<()> {
        delivered(unsafe { (self.raw().RegisterEventMessage)(first, second) })
    }

    /// Cancels a subscription made with [`subscribe`](Self::subscribe).
    pub fn unsubscribe(&self, first: i32, second: i32) -> Result<()> {
        delivered(unsafe { (self.raw().UnregisterEventMessage)(first, second) })
    }

    /// `LumeralCommand`: takes two values and does nothing with them.
    pub fn command(&self, first: i32, second: i32) {
        unsafe { (self.raw().LumeralCommand)(first, second) }
    }
}

pub(crate) fn delivered(result: c_int) -> Result<()> {
    if result != 0 {
        Ok(())
    } else {
        Err(Error::NotDelivered)
    }
}
