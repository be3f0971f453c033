//! Host queries: what each places in the exchange, what comes back, and how
//! each failure is reported.
mod support;

use lmrmanip::{sys, Error, Library, Result};
use support::Host;

type Query = (&'static str, fn(&Library) -> Result<i32>);

// Every query, reduced to its first answer.
const QUERIES: [Query; 4] = [
    ("host_attribute", |lmr| lmr.host_attribute(7)),
    ("voice_stopped", |lmr| lmr.voice_stopped().map(|(first, _)| first)),
    ("status", |lmr| lmr.status(2, 0)),
    ("set_status", |lmr| lmr.set_status(2, 1, 1)),
];

#[test]
fn queries_place_their_fields_and_return_the_answer() {
    let _serial = support::serial();
    let lmr = support::library();
    let mut host = Host::start(&[
        "reply attribute 7 words=42",
        "reply voice-stopped * words=3,-4",
        "reply get-status 5 words=11",
        "reply set-status 4 words=-9",
    ]);
    // command, param1, param2, words placed
    let placed = |host: &mut Host, fields: (i64, i64, i64, [i64; 4])| {
        let report = host.next("command");
        let seen = (report.int("command"), report.int("param1"), report.int("param2"), report.ints("words"));
        assert_eq!(seen, (fields.0, fields.1, fields.2, fields.3.to_vec()));
    };
    assert_eq!(lmr.host_attribute(7), Ok(42));
    placed(&mut host, (1000, 0, 7, [0; 4]));
    assert_eq!(lmr.voice_stopped(), Ok((3, -4)));
    placed(&mut host, (1001, 0, 7950, [0; 4]));
    assert_eq!(lmr.status(5, 9), Ok(11));
    placed(&mut host, (1002, 9, 5, [0; 4]));
    assert_eq!(lmr.set_status(4, 7, 9), Ok(-9));
    placed(&mut host, (1003, 0, 4, [0, 7, 9, 0]));
}

#[test]
fn answers_that_look_like_failures_are_answers() {
    let _serial = support::serial();
    let lmr = support::library();
    let mut host = Host::start(&["reply * * status=0x8000"]);
    // A failure first, so that its code is in the library's cell.
    assert_eq!(lmr.status(2, 0), Err(Error::ReplyError));
    host.send("reset");
    host.send("reply * * words=-1");
    for (name, query) in QUERIES {
        assert_eq!(query(&lmr), Ok(-1), "{}", name);
    }
    host.send("reply attribute * words=0");
    assert_eq!(lmr.host_attribute(3), Ok(0), "0 is the absent host's result too");
}

// The raw export's result and its out-value, which starts as `UNTOUCHED`.
const UNTOUCHED: i32 = 0x5EED;

fn raw_voice_stopped(raw: &sys::Exports) -> (i32, i32) {
    let mut second = UNTOUCHED;
    let first = unsafe { (raw.IsLumeralVoiceStopped)(&mut second) };
    (first, second)
}

#[test]
fn query_failures_carry_the_library_code() {
    let _serial = support::serial();
    let lmr = support::impatient_library(300, 100);
    let module = support::raw_library();
    let mut host = Host::start(&[]);
    let cases = [
        ("reply * * status=0x8000", Error::ReplyError),
        ("reply * * status=0xC000", Error::ReplyErrorMarked),
        ("reply * * silent", Error::NoReply),
        ("reply * * delay=600", Error::NoReply),
        ("reply * * hold=600", Error::BlockBusy),
    ];
    for (rule, expected) in cases {
        host.send("reset");
        host.send(rule);
        for (name, query) in QUERIES {
            assert_eq!(query(&lmr), Err(expected), "{} with {}", name, rule);
            // A late answer or a held block must not spill into the next case.
            host.next("command");
        }
        assert_eq!(raw_voice_stopped(module.exports()), (-1, UNTOUCHED), "the out-value with {}", rule);
        host.next("command");
    }
    host.stop();
    for (name, query) in QUERIES {
        assert_eq!(query(&lmr), Err(Error::HostNotFound), "{} without a host", name);
    }
    assert_eq!(raw_voice_stopped(module.exports()), (-1, UNTOUCHED), "the out-value without a host");
}
