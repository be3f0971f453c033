//! The library's last-error cell, and telling a failure from an answer by it.
//!
//! The library keeps one code for the whole process, writes it only when a
//! call fails and never clears it. So each call that can fail is run with
//! the cell marked first: set to a code that none of this crate's calls
//! makes the library store, through an attribute id that is not defined.
//! Only a code other than the mark after the call is a failure.
//!
//! A mark made while another thread's call runs would cover that call's
//! failure, so a mark is made only when no call of this crate is between
//! its start and its reading of the code: calls that overlap share one mark,
//! and none of them ever waits for another. A code read after the call was
//! then stored since the mark by a failure of this call or of another call
//! of the same run of overlapping calls. Overlaps chain: while threads keep
//! calling with no moment when none is under the mark, the run and the
//! mark's age have no bound, and the code can be that of a call that ended
//! before this one began. So a failure is never taken for an answer, but
//! once a call of the run has failed, an answer equal to the failure value
//! (a host answer of -1, `is_speaking`'s 0, any stop) is reported with that
//! call's error until the run ends. The crate's own calls store no code
//! outside the mark: the arguments the library would answer with the mark's
//! code (an empty ANSI text, the read-only attribute) are refused before the
//! call.
use crate::Error;
use lmrmanip_sys as sys;
use std::os::raw::c_int;
use std::sync::{Mutex, MutexGuard, PoisonError};

const MARK_ATTRIBUTE: c_int = 0;
const MARK_CODE: c_int = sys::LMR_ERR_INVALID_ARGUMENT;

/// How many calls are between their start and their reading of the code;
/// the mark is made while it is held.
static CALLS_UNDER_MARK: Mutex<usize> = Mutex::new(0);

fn calls_under_mark() -> MutexGuard<'static, usize> {
    // A count changed only by whole steps: a panic elsewhere leaves it sound.
    CALLS_UNDER_MARK.lock().unwrap_or_else(PoisonError::into_inner)
}

/// One call under the mark, from [`enter`] until dropped.
pub(crate) struct UnderMark<'a> {
    raw: &'a sys::Exports,
}

/// Marks the cell, unless overlapping calls share a mark already.
pub(crate) fn enter(raw: &sys::Exports) -> UnderMark<'_> {
    let mut calls = calls_under_mark();
    if *calls == 0 {
        // SAFETY: integers only.
        unsafe { (raw.SetLMDllAttributeInt)(MARK_ATTRIBUTE, 0) };
    }
    *calls += 1;
    UnderMark { raw }
}

impl UnderMark<'_> {
    /// The error of the code stored since the mark, or None when the cell
    /// still holds the mark.
    pub(crate) fn failure(&self) -> Option<Error> {
        // SAFETY: no arguments.
        match unsafe { (self.raw.GetLumeralLastError)() } {
            MARK_CODE => None,
            code => Some(Error::from_code(code)),
        }
    }
}

impl Drop for UnderMark<'_> {
    fn drop(&mut self) {
        *calls_under_mark() -= 1;
    }
}
