//! A Windows event of this process, for the library to set.
use crate::{Error, Result};
use lmrmanip_sys::HANDLE;
use std::ffi::c_void;

#[link(name = "kernel32")]
extern "system" {
    fn CreateEventW(attributes: *mut c_void, manual_reset: i32, initial_state: i32, name: *const u16) -> HANDLE;
    fn WaitForSingleObject(handle: HANDLE, milliseconds: u32) -> u32;
    fn CloseHandle(handle: HANDLE) -> i32;
    fn GetLastError() -> u32;
}

const INFINITE: u32 = 0xFFFF_FFFF;

/// An unnamed manual-reset event, closed when dropped.
pub(crate) struct Event(HANDLE);

impl Event {
    pub(crate) fn new() -> Result<Event> {
        // SAFETY: no attributes, no name.
        let handle = unsafe { CreateEventW(std::ptr::null_mut(), 1, 0, std::ptr::null()) };
        if handle.is_null() {
            return Err(Error::System(unsafe { GetLastError() }));
        }
        Ok(Event(handle))
    }

    pub(crate) fn handle(&self) -> HANDLE {
        self.0
    }

    /// Waits until the event is set. Only for an event that is certain to be
    /// set: the wait has no bound.
    pub(crate) fn wait(&self) {
        unsafe { WaitForSingleObject(self.0, INFINITE) };
    }
}

impl Drop for Event {
    fn drop(&mut self) {
        unsafe { CloseHandle(self.0) };
    }
}
