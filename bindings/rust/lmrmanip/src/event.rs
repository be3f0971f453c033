//! A Windows event of this process, for the library to set.
use crate::{Error, Result};
use lmrmanip_sys::HANDLE;
use std::ffi::c_void;
use std::time::Duration;

#[link(name = "kernel32")]
extern "system" {
    fn CreateEventW(attributes: *mut c_void, manual_reset: i32, initial_state: i32, name: *const u16) -> HANDLE;
    fn WaitForSingleObject(handle: HANDLE, milliseconds: u32) -> u32;
    fn CloseHandle(handle: HANDLE) -> i32;
    fn GetLastError() -> u32;
}

const WAIT_OBJECT_0: u32 = 0;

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

    /// Waits until the event is set, at most `bound` (to the millisecond,
    /// capped below an infinite wait); false when it was not set in time.
    pub(crate) fn wait(&self, bound: Duration) -> bool {
        let milliseconds = u32::try_from(bound.as_millis()).unwrap_or(u32::MAX).min(u32::MAX - 1);
        unsafe { WaitForSingleObject(self.0, milliseconds) == WAIT_OBJECT_0 }
    }

    /// Leaves the handle open for good: for an event that the library may
    /// still set after its waiter has given up, since a closed handle's
    /// value can be given to another object meanwhile.
    pub(crate) fn leave_open(self) {
        std::mem::forget(self);
    }
}

impl Drop for Event {
    fn drop(&mut self) {
        unsafe { CloseHandle(self.0) };
    }
}
