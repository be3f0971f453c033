//! The library's last-error cell, and telling a failure from an answer by it.
//!
//! The library keeps one code for the whole process, writes it only when a
//! call fails and never clears it. A call whose result cannot tell a failure
//! from an answer (a host query answered with -1, the speaking query's 0, a
//! stop that returns nothing) is therefore run with the cell marked first:
//! set to a code that none of this crate's calls makes the library store,
//! through an attribute id that is not defined. Only a code other than the
//! mark after the call is a failure of that call.
//!
//! A mark holds only while no other thread marks before the code is read,
//! so marking, calling and reading happen under [`CELL`]. The library runs
//! host transactions one at a time anyway (its transaction mutex, shared by
//! all processes), so the lock costs the queries little. A call whose
//! result says failure by itself (0) marks only when the lock is free at
//! once, never waiting behind a query, and reads the code only after it
//! failed: the code may then be another call's, but a failure is never taken
//! for an answer.
use crate::Error;
use lmrmanip_sys as sys;
use std::os::raw::c_int;
use std::sync::{Mutex, MutexGuard, PoisonError, TryLockError};

const MARK_ATTRIBUTE: c_int = 0;
const MARK_CODE: c_int = sys::LMR_ERR_INVALID_ARGUMENT;

static CELL: Mutex<()> = Mutex::new(());

/// The cell, held; the lock guards nothing but the order of marks and
/// reads, so a panic while it was held leaves nothing to repair.
pub(crate) fn hold() -> MutexGuard<'static, ()> {
    CELL.lock().unwrap_or_else(PoisonError::into_inner)
}

/// The cell when no other thread holds it.
pub(crate) fn try_hold() -> Option<MutexGuard<'static, ()>> {
    match CELL.try_lock() {
        Ok(guard) => Some(guard),
        Err(TryLockError::Poisoned(poisoned)) => Some(poisoned.into_inner()),
        Err(TryLockError::WouldBlock) => None,
    }
}

/// Marks the cell; the caller holds it.
pub(crate) fn mark(raw: &sys::Exports, _held: &MutexGuard<'static, ()>) {
    // SAFETY: integers only.
    unsafe { (raw.SetLMDllAttributeInt)(MARK_ATTRIBUTE, 0) };
}

/// The error of the code stored since the mark, or None when the cell
/// still holds the mark.
pub(crate) fn since_mark(raw: &sys::Exports) -> Option<Error> {
    // SAFETY: no arguments.
    match unsafe { (raw.GetLumeralLastError)() } {
        MARK_CODE => None,
        code => Some(Error::from_code(code)),
    }
}
