//! The record a client fills for `LumeralSpeech`.
use crate::HANDLE;
use std::ffi::c_void;
use std::mem::{align_of, size_of, transmute, MaybeUninit};
use std::os::raw::c_int;

/// `SpeechRequest`: 36 bytes in a 32-bit process; 48 in a 64-bit one, where
/// `NotifyEvent` and `Text` are 64-bit fields at their natural alignment.
#[repr(C)]
#[derive(Clone, Copy, Debug)]
pub struct SpeechRequest {
    /// Must be 1.
    pub Version: u16,
    /// Write 0.
    pub Reserved: u16,
    pub SpeechParam1: c_int,
    pub SpeechParam2: c_int,
    pub SpeechParam3: c_int,
    /// `SpeechFlag*` bits; every other bit reaches the host unchanged.
    pub Flags: u32,
    /// Set when a `SpeechFlagSync | SpeechFlagNotify` request has finished.
    pub NotifyEvent: HANDLE,
    /// Non-zero: `Text` holds ANSI bytes; zero: UTF-16 units.
    pub IsAnsi: c_int,
    /// Bytes (ANSI) or UTF-16 units, without a terminator.
    pub Length: u32,
    pub Text: *const c_void,
}

// The C header's offsets, checked at compile time: a record whose fields are
// tagged with distinct byte values is read back as bytes, and each field's
// first and last byte must hold its tag at the C offset. (Padding is never
// read, so its bytes may stay undefined.)
const _: () = {
    struct Field {
        offset: usize,
        size: usize,
        tag: u8,
    }
    const fn field(offset: usize, size: usize, tag: u8) -> Field {
        Field { offset, size, tag }
    }
    const fn pointer_sized(tag: u8) -> usize {
        usize::from_ne_bytes([tag; size_of::<usize>()])
    }

    // Size, alignment, and each field's offset, size and tag in field order.
    #[cfg(target_pointer_width = "64")]
    const C_LAYOUT: (usize, usize, [Field; 10]) = (48, 8, [
        field(0, 2, 1), field(2, 2, 2), field(4, 4, 3), field(8, 4, 4), field(12, 4, 5),
        field(16, 4, 6), field(24, 8, 7), field(32, 4, 8), field(36, 4, 9), field(40, 8, 10),
    ]);
    #[cfg(target_pointer_width = "32")]
    const C_LAYOUT: (usize, usize, [Field; 10]) = (36, 4, [
        field(0, 2, 1), field(2, 2, 2), field(4, 4, 3), field(8, 4, 4), field(12, 4, 5),
        field(16, 4, 6), field(20, 4, 7), field(24, 4, 8), field(28, 4, 9), field(32, 4, 10),
    ]);

    const TAGGED: [MaybeUninit<u8>; size_of::<SpeechRequest>()] = unsafe {
        transmute(SpeechRequest {
            Version: 0x0101,
            Reserved: 0x0202,
            SpeechParam1: 0x0303_0303,
            SpeechParam2: 0x0404_0404,
            SpeechParam3: 0x0505_0505,
            Flags: 0x0606_0606,
            NotifyEvent: pointer_sized(7) as HANDLE,
            IsAnsi: 0x0808_0808,
            Length: 0x0909_0909,
            Text: pointer_sized(10) as *const c_void,
        })
    };

    let (size, align, fields) = C_LAYOUT;
    assert!(size_of::<SpeechRequest>() == size, "SpeechRequest size differs from the C record");
    assert!(align_of::<SpeechRequest>() == align, "SpeechRequest alignment differs from the C record");
    let mut i = 0;
    while i < fields.len() {
        let f = &fields[i];
        // SAFETY: field bytes are initialised; padding is not read.
        let (first, last) = unsafe { (TAGGED[f.offset].assume_init(), TAGGED[f.offset + f.size - 1].assume_init()) };
        assert!(first == f.tag, "a SpeechRequest field starts off its C offset");
        assert!(last == f.tag, "a SpeechRequest field has not its C size");
        i += 1;
    }
};
