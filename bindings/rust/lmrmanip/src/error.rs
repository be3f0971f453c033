//! The error of every call that can fail.
use lmrmanip_sys as sys;
use std::fmt;

/// Why a call failed: a last-error code the library reported, or one of the
/// failures that the library reports without a code.
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub enum Error {
    /// 1: the host window was not found; the host is not running.
    HostNotFound,
    /// 2: the library's shared objects are not available (or the request
    /// block is damaged); in the ANSI letter calls also a text that cannot be
    /// converted.
    NotInitialised,
    /// 3: the request block stayed locked past its wait.
    BlockBusy,
    /// 4: the host did not answer a query within the reply time-out.
    NoReply,
    /// 5: the host answered a query with a failure.
    ReplyError,
    /// 6: the host answered a query with a marked failure.
    ReplyErrorMarked,
    /// 10: another transaction held the host past the lock time-out, or a
    /// reading request was not delivered or answered in time.
    Busy,
    /// 11: the host could not give a reading.
    ReadingFailed,
    /// 100: a speech request of another version.
    BadRequestVersion,
    /// 101: a missing or empty argument.
    InvalidArgument,
    /// A last-error code this crate does not know.
    Other(i32),
    /// A synchronous speech request that the host did not acknowledge within
    /// the reply time-out. The library sets no code for it.
    NotAcknowledged,
    /// A synchronous speech request whose end was not signalled within the
    /// wait of [`Library::speak_and_wait`](crate::Library::speak_and_wait).
    NotFinished,
    /// A message the host's window did not take: the host is absent or its
    /// queue refused it. The library sets no code for it.
    NotDelivered,
    /// A Windows call of this crate failed with this error code.
    System(u32),
    /// The call failed, and the code after it was still this crate's mark
    /// (101) where the library always stores one: only code outside this
    /// crate that stores 101 meanwhile (an undefined attribute id set
    /// through the raw layer, say) leads here.
    Unknown,
}

impl Error {
    /// The error of a last-error code.
    pub fn from_code(code: i32) -> Error {
        match code {
            sys::LMR_ERR_HOST_NOT_FOUND => Error::HostNotFound,
            sys::LMR_ERR_NOT_INITIALISED => Error::NotInitialised,
            sys::LMR_ERR_BLOCK_BUSY => Error::BlockBusy,
            sys::LMR_ERR_NO_REPLY => Error::NoReply,
            sys::LMR_ERR_REPLY_ERROR => Error::ReplyError,
            sys::LMR_ERR_REPLY_ERROR_MARKED => Error::ReplyErrorMarked,
            sys::LMR_ERR_BUSY => Error::Busy,
            sys::LMR_ERR_READING_FAILED => Error::ReadingFailed,
            sys::LMR_ERR_BAD_REQUEST_VERSION => Error::BadRequestVersion,
            sys::LMR_ERR_INVALID_ARGUMENT => Error::InvalidArgument,
            other => Error::Other(other),
        }
    }

    /// The library's last-error code, or `None` for the failures it reports
    /// without one (and for `System`).
    pub fn code(&self) -> Option<i32> {
        Some(match *self {
            Error::HostNotFound => sys::LMR_ERR_HOST_NOT_FOUND,
            Error::NotInitialised => sys::LMR_ERR_NOT_INITIALISED,
            Error::BlockBusy => sys::LMR_ERR_BLOCK_BUSY,
            Error::NoReply => sys::LMR_ERR_NO_REPLY,
            Error::ReplyError => sys::LMR_ERR_REPLY_ERROR,
            Error::ReplyErrorMarked => sys::LMR_ERR_REPLY_ERROR_MARKED,
            Error::Busy => sys::LMR_ERR_BUSY,
            Error::ReadingFailed => sys::LMR_ERR_READING_FAILED,
            Error::BadRequestVersion => sys::LMR_ERR_BAD_REQUEST_VERSION,
            Error::InvalidArgument => sys::LMR_ERR_INVALID_ARGUMENT,
            Error::Other(code) => code,
            Error::NotAcknowledged | Error::NotFinished | Error::NotDelivered | Error::System(_) | Error::Unknown => return None,
        })
    }

    fn text(&self) -> &'static str {
        match self {
            Error::HostNotFound => "the speech host is not running",
            Error::NotInitialised => "the library's shared objects are not available",
            Error::BlockBusy => "the request block stayed locked too long",
            Error::NoReply => "the host did not reply in time",
            Error::ReplyError => "the host reported a failure",
            Error::ReplyErrorMarked => "the host reported a marked failure",
            Error::Busy => "another client held the host too long",
            Error::ReadingFailed => "the host could not give a reading",
            Error::BadRequestVersion => "the speech request has an unknown version",
            Error::InvalidArgument => "an argument is missing or empty",
            Error::Other(_) => "unknown failure",
            Error::NotAcknowledged => "the host did not acknowledge the synchronous speech in time",
            Error::NotFinished => "the end of the synchronous speech was not signalled in time",
            Error::NotDelivered => "the host's window did not take the message",
            Error::System(_) => "a Windows call failed",
            Error::Unknown => "the call failed; its code was not seen",
        }
    }
}

impl fmt::Display for Error {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        match (self, self.code()) {
            (Error::System(code), _) => write!(f, "{} (Windows error {})", self.text(), code),
            (_, Some(code)) => write!(f, "{} (LMRManip error {})", self.text(), code),
            (_, None) => f.write_str(self.text()),
        }
    }
}

impl std::error::Error for Error {}

/// The result of a call that can fail.
pub type Result<T> = std::result::Result<T, Error>;
