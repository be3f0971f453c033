//! Speech: the fields and text the host receives, synchronous completion,
//! stop, the speaking state, and the failures.
mod support;

use lmrmanip::{flags, Attribute, Error, Speech};
use std::time::{Duration, Instant};
use support::{unsigned, Host};

#[test]
fn speech_reaches_the_host_with_its_fields_and_text() {
    let _serial = support::serial();
    let lmr = support::library();
    lmr.set_attribute(Attribute::PauseUnit, 25).unwrap();
    let mut host = Host::start(&[]);
    let cases = [
        (Speech::new("Grüße, 世界 😀").params(1, -2, 3).flags(0x40), "Grüße, 世界 😀", 0x40),
        (Speech::new("a   b").insert_pauses(), "a\\Pau=75\\b", flags::INSERT_PAUSES | flags::TAGGED),
        (Speech::new("cut\0here"), "cut", 0),
        (Speech::ansi(b"caf\xe9 au lait"), "café au lait", 0),
        (Speech::new(""), "", 0),
    ];
    for (speech, text, flag_bits) in &cases {
        lmr.speak(speech).unwrap();
        let report = host.next("speech");
        assert_eq!(report.text("text"), *text);
        assert_eq!(report.int("flags"), i64::from(*flag_bits), "flags of {:?}", text);
        assert_eq!(report.int("current"), 1);
    }
    let report = {
        lmr.speak(&cases[0].0).unwrap();
        host.next("speech")
    };
    let params = (report.int("param1"), report.int("param2"), report.int("param3"));
    assert_eq!(params, (1, unsigned(-2), 3));
    assert_eq!(report.int("length"), "Grüße, 世界 😀".encode_utf16().count() as i64);
}

#[test]
fn simple_speech_sets_simple_and_never_notify() {
    let _serial = support::serial();
    let lmr = support::library();
    let mut host = Host::start(&[]);
    lmr.speak_simple("Hello, wide world", 4, flags::NOTIFY | 0x100, -6).unwrap();
    let report = host.next("speech");
    assert_eq!(report.text("text"), "Hello, wide world");
    assert_eq!(report.int("flags"), i64::from(flags::SIMPLE | 0x100));
    let params = (report.int("param1"), report.int("param2"), report.int("param3"));
    assert_eq!(params, (4, 0, unsigned(-6)));
    lmr.speak_simple_ansi(b"Hi \xe9t\xe9", 8, flags::INSERT_PAUSES, 9).unwrap();
    let report = host.next("speech");
    assert_eq!(report.text("text"), "Hi\\Pau=20\\été", "with the default pause unit");
    assert_eq!(report.int("flags"), i64::from(flags::SIMPLE | flags::INSERT_PAUSES | flags::TAGGED));
    assert_eq!((report.int("param1"), report.int("param3")), (8, 9));
}

#[test]
fn speak_and_wait_returns_when_the_host_has_finished() {
    let _serial = support::serial();
    let lmr = support::library();
    let mut host = Host::start(&["sync done=700"]);
    let start = Instant::now();
    lmr.speak_and_wait(&Speech::new("to the end")).unwrap();
    let waited = start.elapsed();
    let report = host.next("speech");
    assert_eq!(report.int("flags"), i64::from(flags::SYNC | flags::NOTIFY));
    // The host sets the done event before its report reaches the pipe, so
    // the report may come just after the call returned; the time shows that
    // the call waited for the end.
    assert!(host.next_within("sync-done", Duration::from_secs(5)).is_some(), "the host finished");
    assert!(waited >= Duration::from_millis(650), "returned after {:?}", waited);
    assert!(lmr.sync_speech_done());

    // Acknowledged only: the call returns while the host still speaks.
    lmr.speak(&Speech::new("acknowledged").flags(flags::SYNC)).unwrap();
    assert!(!lmr.sync_speech_done(), "the host has not finished yet");
    host.next("sync-done");
    assert!(lmr.sync_speech_done());
}

#[test]
fn unacknowledged_speech_is_told_apart_from_an_earlier_code() {
    let _serial = support::serial();
    let lmr = support::impatient_library(300, 2500);
    let mut host = Host::start(&["sync ack=off", "reply * * status=0x8000"]);
    assert_eq!(lmr.status(2, 0), Err(Error::ReplyError), "a code is left in the library's cell");
    assert_eq!(lmr.speak(&Speech::new("sync").flags(flags::SYNC)), Err(Error::NotAcknowledged));
    let start = Instant::now();
    assert_eq!(lmr.speak_and_wait(&Speech::new("and wait")), Err(Error::NotAcknowledged));
    assert!(start.elapsed() < Duration::from_secs(3), "the completion event was set at once");
    assert_eq!(lmr.speak_simple("simple", 0, flags::SYNC, 0), Err(Error::NotAcknowledged));
    assert_eq!(lmr.speak_simple_ansi(b"simple", 0, flags::SYNC, 0), Err(Error::NotAcknowledged));
    for _ in 0..4 {
        host.next("speech");
    }
}

#[test]
fn speak_and_wait_gives_up_at_its_bound() {
    let _serial = support::serial();
    let lmr = support::library();
    let mut host = Host::start(&["sync done=never"]);
    let bound = Duration::from_millis(400);
    let start = Instant::now();
    assert_eq!(lmr.speak_and_wait_within(&Speech::new("endless"), bound), Err(Error::NotFinished));
    let waited = start.elapsed();
    assert!(waited >= bound && waited < Duration::from_secs(5), "gave up after {:?}", waited);
    host.next("speech");
    assert!(!lmr.sync_speech_done(), "the host is still speaking");
    // A stop finishes it: the library then sets the event that the call
    // left open.
    lmr.stop(0).unwrap();
    host.next("sync-done");
}

#[test]
fn stop_and_the_speaking_state_reach_the_host() {
    let _serial = support::serial();
    let lmr = support::impatient_library(300, 2500);
    let mut host = Host::start(&["speaking 1"]);
    lmr.stop(-7).unwrap();
    assert_eq!(host.next("stop").int("lparam"), unsigned(-7));
    assert_eq!(lmr.is_speaking(), Ok(true));
    assert_eq!(host.next("speaking").int("answer"), 1);
    host.send("speaking 0");
    assert_eq!(lmr.is_speaking(), Ok(false));
    host.send("speaking 1 hang=1000");
    assert_eq!(lmr.is_speaking(), Ok(false), "a window that does not answer in time");
}

#[test]
fn a_held_transaction_makes_other_requests_busy_but_stop_still_goes_out() {
    let _serial = support::serial();
    let lmr = support::impatient_library(2000, 0);
    let mut host = Host::start(&["reading-mode never"]);
    std::thread::scope(|scope| {
        // A reading the host never answers holds the transaction meanwhile.
        let reading = scope.spawn(|| lmr.letter_reading(65, 0));
        host.next("reading");
        assert_eq!(lmr.speak(&Speech::new("busy")), Err(Error::Busy));
        assert_eq!(lmr.speak(&Speech::ansi(b"busy")), Err(Error::Busy));
        assert_eq!(lmr.speak_simple("busy", 0, 0, 0), Err(Error::Busy));
        assert_eq!(lmr.speak_simple_ansi(b"busy", 0, 0, 0), Err(Error::Busy));
        assert_eq!(lmr.speak_letter(66, 0), Err(Error::Busy));
        assert_eq!(lmr.speak_ansi_letter(b"B", 0), Err(Error::Busy));
        assert_eq!(lmr.letter_reading(66, 0), Err(Error::Busy));
        assert_eq!(lmr.ansi_letter_reading(b"B", 0), Err(Error::Busy));
        assert_eq!(lmr.status(2, 0), Err(Error::Busy));
        assert_eq!(lmr.stop(3), Err(Error::Busy));
        assert_eq!(host.next("stop").int("lparam"), 3, "the stop went out all the same");
        assert_eq!(reading.join().unwrap(), Err(Error::ReadingFailed));
    });
}

#[test]
fn speech_without_a_host_fails_with_host_not_found() {
    let _serial = support::serial();
    let lmr = support::library();
    let speech = Speech::new("nobody listens");
    let calls = [
        lmr.speak(&speech),
        lmr.speak_and_wait(&speech),
        lmr.speak_simple("nobody", 0, 0, 0),
        lmr.speak_simple_ansi(b"nobody", 0, 0, 0),
        lmr.stop(0),
        lmr.is_speaking().map(drop),
    ];
    for (i, result) in calls.iter().enumerate() {
        assert_eq!(*result, Err(Error::HostNotFound), "call {}", i);
    }
}
