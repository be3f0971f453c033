//! Letters and readings: what the host receives, what comes back, and the
//! failures.
mod support;

use lmrmanip::{Error, Library};
use support::{unsigned, Host};

#[test]
fn letters_reach_the_host() {
    let _serial = support::serial();
    let lmr = support::library();
    let mut host = Host::start(&[]);
    let cases: [(&dyn Fn(&Library) -> lmrmanip::Result<()>, i64, i64); 3] = [
        (&|lmr| lmr.speak_letter(0x3042, 9), 0x3042, 9),
        (&|lmr| lmr.speak_letter(0xFFFF, -1), 0xFFFF, unsigned(-1)),
        (&|lmr| lmr.speak_ansi_letter(b"\xe9tude", 3), 0xE9, 3),
    ];
    for (call, character, value) in cases {
        call(&lmr).unwrap();
        let report = host.next("letter");
        assert_eq!((report.int("character"), report.int("value")), (character, value));
    }
    assert_eq!(lmr.speak_ansi_letter(b"", 0), Err(Error::InvalidArgument));
    assert_eq!(lmr.speak_ansi_letter(b"\0x", 0), Err(Error::InvalidArgument));
}

#[test]
fn readings_come_back_as_text() {
    let _serial = support::serial();
    let lmr = support::library();
    let mut host = Host::start(&[r"reading 65 Ālpha\u0020one", r"reading 66 ab\u0000cd", r"reading 67 caf\u00e9"]);
    assert_eq!(lmr.letter_reading(65, 2).as_deref(), Ok("Ālpha one"));
    let report = host.next("reading");
    assert_eq!((report.int("character"), report.int("value")), (65, 2));
    assert_eq!(lmr.letter_reading(66, 0).as_deref(), Ok("ab"), "the reading ends at a NUL");
    assert_eq!(lmr.letter_reading(0x3042, 0).as_deref(), Ok("あ"), "without a rule a letter reads as itself");
    assert_eq!(lmr.ansi_letter_reading(b"Cx", 5), Ok(b"caf\xe9".to_vec()));
    host.next("reading");
    host.next("reading");
    assert_eq!(host.next("reading").int("character"), 67);
    assert_eq!(lmr.ansi_letter_reading(b"", 0), Err(Error::InvalidArgument));
}

#[test]
fn reading_failures_carry_the_library_code() {
    let _serial = support::serial();
    let lmr = support::impatient_library(300, 2500);
    let mut host = Host::start(&[]);
    let cases = [
        ("reading-mode fail", Error::ReadingFailed),
        ("reading-mode never", Error::ReadingFailed),
        ("reading-mode delay=600", Error::ReadingFailed),
        ("reading-mode late=600", Error::Busy),
    ];
    for (mode, expected) in cases {
        host.send(mode);
        assert_eq!(lmr.letter_reading(65, 0), Err(expected), "{}", mode);
        assert_eq!(lmr.ansi_letter_reading(b"A", 0), Err(expected), "ANSI, {}", mode);
        host.next("reading");
        host.next("reading");
    }
    host.stop();
    assert_eq!(lmr.letter_reading(65, 0), Err(Error::HostNotFound));
    assert_eq!(lmr.ansi_letter_reading(b"A", 0), Err(Error::HostNotFound));
    assert_eq!(lmr.speak_letter(65, 0), Err(Error::HostNotFound));
    assert_eq!(lmr.speak_ansi_letter(b"A", 0), Err(Error::HostNotFound));
}
