//! Host queries: one synchronous command exchange with the host each,
//! serialised across all client processes. Each blocks at most three lock
//! time-outs, one reply time-out and the 200 ms wait for a posted request
//! (11.2 s with the defaults).
use crate::{Library, Result};
use std::os::raw::c_int;

// The failure value of the queries but the attribute one.
fn failed(result: c_int) -> bool {
    result == -1
}

impl Library {
    /// The host's value of attribute `id`.
    pub fn host_attribute(&self, id: i32) -> Result<i32> {
        // 0 is also the result when the host is absent.
        self.answer(|result| result == -1 || result == 0, |raw| unsafe { (raw.GetLumeralAttribute)(id) })
    }

    /// The host's two answers to "has the voice stopped?".
    pub fn voice_stopped(&self) -> Result<(i32, i32)> {
        let mut second = 0;
        let first = self.answer(failed, |raw| unsafe { (raw.IsLumeralVoiceStopped)(&mut second) })?;
        Ok((first, second))
    }

    /// The host's status value `id`, passing `value` along. Status 1 is the
    /// readiness test that [`is_ready`](Self::is_ready) makes.
    pub fn status(&self, id: i32, value: i32) -> Result<i32> {
        self.answer(failed, |raw| unsafe { (raw.GetLumeralStatus)(id, value) })
    }

    /// Sets the host's status value `id` to `first` and `second`, giving the
    /// host's answer.
    pub fn set_status(&self, id: i32, first: i32, second: i32) -> Result<i32> {
        self.answer(failed, |raw| unsafe { (raw.SetLumeralStatus)(id, first, second) })
    }
}
