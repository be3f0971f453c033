//! The loaded library, its attributes, host presence and subscriptions.
use crate::{Error, Result};
use lmrmanip_sys as sys;
use std::ffi::OsStr;
use std::os::raw::c_int;
use std::path::Path;

/// `LMRManip.dll`, loaded. Every call may come from any thread.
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

// An attribute id the library does not define: setting it stores code 101 in
// the last-error cell and changes nothing else.
const MARK_ATTRIBUTE: c_int = 0;
const MARK_CODE: c_int = sys::LMR_ERR_INVALID_ARGUMENT;

impl Library {
    /// Loads `LMRManip.dll` by the system's standard search order: the
    /// program's own folder first, then the system folders, the current
    /// folder and `PATH`.
    pub fn load() -> std::result::Result<Library, sys::LoadError> {
        Ok(Library { raw: sys::Library::load(OsStr::new("LMRManip.dll"))? })
    }

    /// Loads the DLL at `path`.
    pub fn load_from(path: impl AsRef<Path>) -> std::result::Result<Library, sys::LoadError> {
        Ok(Library { raw: sys::Library::load(path.as_ref().as_os_str())? })
    }

    pub(crate) fn raw(&self) -> &sys::Exports {
        self.raw.exports()
    }

    /// Runs one call of the library, giving its result, or the error when
    /// the call stored a last-error code.
    ///
    /// The library never clears its code, some failures leave it as it was,
    /// and a host's answer can equal a failure result; so the cell is first
    /// marked with a code that none of this crate's calls can make the
    /// library store (they never pass a missing argument), and only a code
    /// other than the mark counts. The cell is one for the whole process:
    /// a failing call of another thread in between is taken for this one's.
    pub(crate) fn run(&self, call: impl FnOnce(&sys::Exports) -> c_int) -> Result<c_int> {
        let raw = self.raw();
        // SAFETY: both take and return plain integers.
        unsafe { (raw.SetLMDllAttributeInt)(MARK_ATTRIBUTE, 0) };
        let result = call(raw);
        match unsafe { (raw.GetLumeralLastError)() } {
            MARK_CODE => Ok(result),
            code => Err(Error::from_code(code)),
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
