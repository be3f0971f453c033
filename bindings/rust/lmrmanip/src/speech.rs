//! Speech: a text with its options, spoken asynchronously or to the end,
//! the simple speech calls, stop and the speaking state.
use crate::event::Event;
use crate::{cell, Error, Library, Result};
use lmrmanip_sys as sys;
use std::ffi::c_void;
use std::os::raw::c_int;
use std::time::Duration;

/// The `Flags` bits the library knows; every other bit reaches the host
/// unchanged.
pub mod flags {
    use lmrmanip_sys as sys;
    /// Set by the simple speech calls; nothing in the library.
    pub const SIMPLE: u32 = sys::SpeechFlagSimple;
    /// Wait for the host's acknowledgement.
    pub const SYNC: u32 = sys::SpeechFlagSync;
    /// With `SYNC`: signal completion (what [`speak_and_wait`](crate::Library::speak_and_wait) uses).
    pub const NOTIFY: u32 = sys::SpeechFlagNotify;
    /// Added for the host when pause insertion rewrote the text.
    pub const TAGGED: u32 = sys::SpeechFlagTagged;
    /// Turn runs of spaces into pause tags.
    pub const INSERT_PAUSES: u32 = sys::SpeechFlagInsertPauses;
}

#[derive(Debug, Clone)]
enum Text {
    Wide(Vec<u16>),
    Ansi(Vec<u8>),
}

/// A text to speak and its options. At most 8191 UTF-16 units reach the
/// host, and the text ends at its first NUL.
#[derive(Debug, Clone)]
pub struct Speech {
    text: Text,
    params: [i32; 3],
    flags: u32,
}

impl Speech {
    /// A text, handed to the library as UTF-16.
    pub fn new(text: &str) -> Speech {
        Speech { text: Text::Wide(text.encode_utf16().collect()), params: [0; 3], flags: 0 }
    }

    /// ANSI bytes, converted by the library with the calling thread's code
    /// page.
    pub fn ansi(bytes: &[u8]) -> Speech {
        Speech { text: Text::Ansi(bytes.to_vec()), params: [0; 3], flags: 0 }
    }

    /// The three values passed to the host unchanged.
    pub fn params(mut self, param1: i32, param2: i32, param3: i32) -> Speech {
        self.params = [param1, param2, param3];
        self
    }

    /// Adds `Flags` bits (see [`flags`]).
    pub fn flags(mut self, bits: u32) -> Speech {
        self.flags |= bits;
        self
    }

    /// Turns each run of spaces that more text follows into a pause of the
    /// spaces times [`Attribute::PauseUnit`](crate::Attribute) ms (texts
    /// shorter than 2048 units).
    pub fn insert_pauses(self) -> Speech {
        self.flags(flags::INSERT_PAUSES)
    }

    fn request(&self, extra_flags: u32, notify: sys::HANDLE) -> sys::SpeechRequest {
        let (is_ansi, length, text) = match &self.text {
            Text::Wide(units) => (0, units.len(), units.as_ptr() as *const c_void),
            Text::Ansi(bytes) => (1, bytes.len(), bytes.as_ptr() as *const c_void),
        };
        sys::SpeechRequest {
            Version: 1,
            Reserved: 0,
            SpeechParam1: self.params[0],
            SpeechParam2: self.params[1],
            SpeechParam3: self.params[2],
            Flags: self.flags | extra_flags,
            NotifyEvent: notify,
            IsAnsi: is_ansi,
            Length: u32::try_from(length).unwrap_or(u32::MAX),
            Text: text,
        }
    }
}

// The error of a speech call with these flags that failed and stored no
// code: a synchronous request that was not acknowledged in time; any other
// always stores one.
fn uncoded(flags: u32) -> Error {
    if flags & flags::SYNC != 0 {
        Error::NotAcknowledged
    } else {
        Error::Unknown
    }
}

fn terminated<T: Copy + Default>(text: impl Iterator<Item = T>) -> Vec<T> {
    text.chain(Some(T::default())).collect()
}

impl Library {
    /// Hands `speech` to the host. Returns once the host is notified, or,
    /// with [`flags::SYNC`], once it has acknowledged the request
    /// ([`Error::NotAcknowledged`] when it does not within the reply
    /// time-out). Blocks at most the lock time-out + 230 ms (+ the reply
    /// time-out when synchronous).
    ///
    /// Without [`flags::SYNC`] the request is posted and the host never says
    /// it has read it. The library makes the next request, of any kind, wait
    /// up to 200 ms for the host's window to take it; a host busy for longer
    /// loses it, although this returned `Ok`. [`flags::SYNC`] (or
    /// [`speak_and_wait`](Self::speak_and_wait)) is the way to be sure that
    /// the host took the text.
    ///
    /// The acknowledgement comes on the one reply event that every client
    /// of the host shares, and the library waits for it after releasing the
    /// transaction lock, so that other clients can place requests
    /// meanwhile: another client's reply can be taken for it, and the
    /// genuine one then lost to that client. `Ok` from a synchronous request
    /// says that a reply came in time, not that the host took this request;
    /// [`Error::NotAcknowledged`] can come for a request it did take.
    pub fn speak(&self, speech: &Speech) -> Result<()> {
        let request = speech.request(0, std::ptr::null_mut());
        self.checked(uncoded(request.Flags), |raw| unsafe { (raw.LumeralSpeech)(&request) }).map(drop)
    }

    /// How long [`speak_and_wait`](Self::speak_and_wait) waits for the end
    /// of the speech once the host has acknowledged it: the library reports
    /// the end at the latest 60 s after the acknowledgement, and the wait
    /// allows 5 s more for a slow machine.
    pub const COMPLETION_WAIT: Duration = Duration::from_secs(65);

    /// Speaks `speech` synchronously and returns when the host reports it
    /// finished, which the library gives at most 60 s after the host's
    /// acknowledgement. [`Error::NotAcknowledged`] when the host does not
    /// acknowledge it within the reply time-out; [`Error::NotFinished`] when
    /// the end is not signalled within [`COMPLETION_WAIT`](Self::COMPLETION_WAIT).
    /// Another client's reply can be taken for the acknowledgement, as
    /// [`speak`](Self::speak) says.
    pub fn speak_and_wait(&self, speech: &Speech) -> Result<()> {
        self.speak_and_wait_within(speech, Self::COMPLETION_WAIT)
    }

    /// As [`speak_and_wait`](Self::speak_and_wait), waiting at most `bound`
    /// for the end after the acknowledgement ([`Error::NotFinished`] past
    /// it; the host may still be speaking).
    pub fn speak_and_wait_within(&self, speech: &Speech, bound: Duration) -> Result<()> {
        let done = Event::new()?;
        let request = speech.request(flags::SYNC | flags::NOTIFY, done.handle());
        // Not acknowledged: the library has set the event, or never took it.
        self.checked(Error::NotAcknowledged, |raw| unsafe { (raw.LumeralSpeech)(&request) })?;
        // Acknowledged: the library's notifier now sets the event, when the
        // host reports the end or after its own 60 s bound.
        if done.wait(bound) {
            Ok(())
        } else {
            // The notifier may still set it.
            done.leave_open();
            Err(Error::NotFinished)
        }
    }

    /// `LumeralSimpleSpeechW`: speaks `text` with `flags` (with
    /// [`flags::SIMPLE`] added and [`flags::NOTIFY`] taken off by the
    /// library). With [`flags::SYNC`] it waits for an acknowledgement as
    /// [`speak`](Self::speak) does, and another client's reply can be taken
    /// for it. Without it the request is posted, and a host busy for more
    /// than 200 ms can lose it to the next request, as [`speak`](Self::speak)
    /// says.
    pub fn speak_simple(&self, text: &str, param1: i32, flags: u32, param3: i32) -> Result<()> {
        let text = terminated(text.encode_utf16());
        self.checked(uncoded(flags), |raw| unsafe { (raw.LumeralSimpleSpeechW)(text.as_ptr(), param1, flags as c_int, param3) })
            .map(drop)
    }

    /// `LumeralSimpleSpeechA`: as [`speak_simple`](Self::speak_simple) for
    /// ANSI bytes in the calling thread's code page, posted the same way
    /// unless `flags` has [`flags::SYNC`].
    pub fn speak_simple_ansi(&self, text: &[u8], param1: i32, flags: u32, param3: i32) -> Result<()> {
        let text = terminated(text.iter().copied());
        self.checked(uncoded(flags), |raw| unsafe {
            (raw.LumeralSimpleSpeechA)(text.as_ptr().cast(), param1, flags as c_int, param3)
        })
        .map(drop)
    }

    /// Tells the host to stop speaking, passing `param` along, then pauses
    /// for the user's "PostStopSpeech" delay (10 ms by default).
    /// [`Error::HostNotFound`]: nothing was sent. [`Error::Busy`]: another
    /// transaction held the lock, and the stop was sent all the same. The
    /// library returns nothing from it, so while calls of other threads keep
    /// overlapping it, another call's error can come back here, even that of
    /// a call that ended before this one began (see `cell`).
    pub fn stop(&self, param: i32) -> Result<()> {
        let raw = self.raw();
        let marked = cell::enter(raw);
        unsafe { (raw.StopLumeralSpeech)(param) };
        marked.failure().map_or(Ok(()), Err)
    }

    /// The host's answer to "are you speaking?". A host window that does not
    /// answer within the reply time-out reads as `false`.
    pub fn is_speaking(&self) -> Result<bool> {
        Ok(self.answer(|result| result == 0, |raw| unsafe { (raw.IsLumeralSpeakingNow)() })? != 0)
    }

    /// Whether the last synchronous speech of any client has finished (also
    /// before any was made). Does not wait.
    pub fn sync_speech_done(&self) -> bool {
        unsafe { (self.raw().HasSyncSpeechDone)() != 0 }
    }
}
