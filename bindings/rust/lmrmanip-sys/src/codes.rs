//! The numbers of the C header: last-error codes, library attribute ids and
//! the `SpeechRequest.Flags` bits.
use std::os::raw::c_int;

/// The host window was not found.
pub const LMR_ERR_HOST_NOT_FOUND: c_int = 1;
/// The host message is not registered or the request block is not mapped.
pub const LMR_ERR_NOT_INITIALISED: c_int = 2;
/// The block mutex was not acquired in time.
pub const LMR_ERR_BLOCK_BUSY: c_int = 3;
/// The host did not reply within the reply time-out.
pub const LMR_ERR_NO_REPLY: c_int = 4;
/// The host reported failure (Status bit 15).
pub const LMR_ERR_REPLY_ERROR: c_int = 5;
/// The host reported failure (Status bits 15 and 14).
pub const LMR_ERR_REPLY_ERROR_MARKED: c_int = 6;
/// Another transaction held the host too long.
pub const LMR_ERR_BUSY: c_int = 10;
/// The host could not give a reading.
pub const LMR_ERR_READING_FAILED: c_int = 11;
/// `SpeechRequest.Version` is not 1.
pub const LMR_ERR_BAD_REQUEST_VERSION: c_int = 100;
/// A missing pointer, a zero size or an unknown attribute id.
pub const LMR_ERR_INVALID_ARGUMENT: c_int = 101;

/// Read-only, always 5.
pub const LMR_ATTR_FIXED: c_int = 1;
/// Milliseconds of pause per space, 0..10000, default 20.
pub const LMR_ATTR_PAUSE_UNIT: c_int = 10;
/// Reply time-out in ms, low 16 bits kept, default 3500.
pub const LMR_ATTR_REPLY_TIMEOUT: c_int = 1000;
/// Lock time-out in ms, low 16 bits kept, default 2500.
pub const LMR_ATTR_LOCK_TIMEOUT: c_int = 1001;

pub const SpeechFlagSimple: u32 = 0x0000_0004;
pub const SpeechFlagSync: u32 = 0x0001_0000;
pub const SpeechFlagNotify: u32 = 0x0002_0000;
pub const SpeechFlagTagged: u32 = 0x0008_0000;
pub const SpeechFlagInsertPauses: u32 = 0x0020_0000;
