//! Letters: one character for the host to speak, or to give its reading.
use crate::{Error, Library, Result};
use std::os::raw::c_int;

// Room for any reading the library delivers: its data area holds 8192
// UTF-16 units; an ANSI reading has at most 1026 units of two bytes each.
const READING_UNITS: usize = 8192 + 1;
const ANSI_READING_BYTES: usize = 2 * 1026 + 1;

// The ANSI letter calls take the first character of a NUL-terminated text;
// the crate checks for one itself, since the library's code for a missing
// one is the mark of the error cell.
fn first_character(text: &[u8]) -> Result<Vec<u8>> {
    match text.first() {
        None | Some(0) => Err(Error::InvalidArgument),
        Some(_) => Ok(text.iter().copied().chain(Some(0)).collect()),
    }
}

fn up_to_nul<T: Default + PartialEq + Copy>(buffer: &[T]) -> &[T] {
    let end = buffer.iter().position(|&unit| unit == T::default()).unwrap_or(buffer.len());
    &buffer[..end]
}

impl Library {
    /// Hands the UTF-16 unit `character` to the host to speak, with `value`
    /// passed along; does not wait for the host. [`Error::NotDelivered`]
    /// when the message could not be posted. The letter is posted and the
    /// host never says it has read it: the library makes the next request
    /// wait up to 200 ms for the host's window to take it, and a host busy
    /// for longer loses it although this returned `Ok`. A letter has no
    /// synchronous form.
    pub fn speak_letter(&self, character: u16, value: i32) -> Result<()> {
        self.checked(Error::NotDelivered, |raw| unsafe { (raw.LumeralSpeechUnicodeLetter)(c_int::from(character), value) })
            .map(drop)
    }

    /// As [`speak_letter`](Self::speak_letter) for the first character (one
    /// or two bytes) of ANSI `text` in the calling thread's code page, and
    /// posted the same way.
    pub fn speak_ansi_letter(&self, text: &[u8], value: i32) -> Result<()> {
        let text = first_character(text)?;
        self.checked(Error::NotDelivered, |raw| unsafe { (raw.LumeralSpeechAnsiLetter)(text.as_ptr().cast(), value) })
            .map(drop)
    }

    /// The host's reading of the UTF-16 unit `character`, up to its first
    /// NUL; units that are not valid UTF-16 become U+FFFD. Waits at most the
    /// lock time-out + the reply time-out + 60 ms.
    pub fn letter_reading(&self, character: u16, value: i32) -> Result<String> {
        let mut buffer = vec![0u16; READING_UNITS];
        self.checked(Error::Unknown, |raw| unsafe {
            (raw.GetLumeralUnicodeLetterReading)(c_int::from(character), value, buffer.as_mut_ptr(), buffer.len() as c_int)
        })?;
        Ok(String::from_utf16_lossy(up_to_nul(&buffer)))
    }

    /// The host's reading of the first character of ANSI `text`, converted
    /// back to the calling thread's code page.
    pub fn ansi_letter_reading(&self, text: &[u8], value: i32) -> Result<Vec<u8>> {
        let text = first_character(text)?;
        let mut buffer = vec![0u8; ANSI_READING_BYTES];
        self.checked(Error::Unknown, |raw| unsafe {
            (raw.GetLumeralAnsiLetterReading)(text.as_ptr().cast(), value, buffer.as_mut_ptr().cast(), buffer.len() as c_int)
        })?;
        Ok(up_to_nul(&buffer).to_vec())
    }
}
