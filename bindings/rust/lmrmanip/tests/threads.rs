//! Calls from several threads at once, which share the library's one
//! last-error cell.
mod support;

use lmrmanip::{Attribute, Error, Library, Speech};
use std::sync::atomic::{AtomicBool, AtomicUsize, Ordering};
use support::Host;

type Call = (&'static str, fn(&Library) -> Option<Error>);

// Every call that fails without a host, and its error.
const CALLS: [Call; 11] = [
    ("host_attribute", |lmr| lmr.host_attribute(7).err()),
    ("voice_stopped", |lmr| lmr.voice_stopped().err()),
    ("status", |lmr| lmr.status(2, 0).err()),
    ("set_status", |lmr| lmr.set_status(2, 1, 1).err()),
    ("is_speaking", |lmr| lmr.is_speaking().err()),
    ("stop", |lmr| lmr.stop(0).err()),
    ("speak", |lmr| lmr.speak(&Speech::new("x")).err()),
    ("speak_simple", |lmr| lmr.speak_simple("x", 0, 0, 0).err()),
    ("speak_letter", |lmr| lmr.speak_letter(65, 0).err()),
    ("letter_reading", |lmr| lmr.letter_reading(65, 0).err()),
    ("ansi_letter_reading", |lmr| lmr.ansi_letter_reading(b"A", 0).err()),
];

type HostlessCall = (&'static str, fn(&Library) -> bool);

// Every call that needs no host, and whether it gave what it must without
// one; the attribute calls first.
const HOSTLESS_CALLS: [HostlessCall; 10] = [
    ("set_attribute(PauseUnit)", |lmr| lmr.set_attribute(Attribute::PauseUnit, 20).is_ok()),
    ("set_attribute(Fixed)", |lmr| lmr.set_attribute(Attribute::Fixed, 0) == Err(Error::InvalidArgument)),
    ("attribute(Fixed)", |lmr| lmr.attribute(Attribute::Fixed) == 5),
    ("attribute(LockTimeout)", |lmr| (0..=65535).contains(&lmr.attribute(Attribute::LockTimeout))),
    ("is_alive", |lmr| !lmr.is_alive()),
    ("is_ready", |lmr| !lmr.is_ready()),
    ("subscribe", |lmr| lmr.subscribe(1, 2) == Err(Error::NotDelivered)),
    ("unsubscribe", |lmr| lmr.unsubscribe(1, 2) == Err(Error::NotDelivered)),
    ("command and sync_speech_done", |lmr| {
        lmr.command(1, 2);
        lmr.sync_speech_done();
        true
    }),
    ("shortcut_keys", |lmr| lmr.shortcut_keys(700).is_empty()),
];

// Threads making failing calls at once, with no host, while two more make
// every call that needs none (one of them the attribute calls alone): each
// failing call tells its failure by the cell, and all the other threads'
// calls write it meanwhile or leave it alone. No failure may come back as an
// answer, nor with another code than the absent host's.
#[test]
fn failures_stay_failures_when_threads_call_at_once() {
    const THREADS: usize = 6;
    const ROUNDS: usize = 20_000;
    let _serial = support::serial();
    let lmr = support::library();
    assert!(!lmr.is_alive(), "a host is running; this test needs none");
    let answered: Vec<AtomicUsize> = CALLS.iter().map(|_| AtomicUsize::new(0)).collect();
    let other_code: Vec<AtomicUsize> = CALLS.iter().map(|_| AtomicUsize::new(0)).collect();
    let hostless_wrong: Vec<AtomicUsize> = HOSTLESS_CALLS.iter().map(|_| AtomicUsize::new(0)).collect();
    let failing_done = AtomicBool::new(false);
    std::thread::scope(|scope| {
        for calls in [&HOSTLESS_CALLS[..], &HOSTLESS_CALLS[..4]] {
            let (lmr, wrong, done) = (&lmr, &hostless_wrong, &failing_done);
            scope.spawn(move || {
                for round in 0.. {
                    if done.load(Ordering::Relaxed) {
                        break;
                    }
                    let k = round % calls.len();
                    if !(calls[k].1)(lmr) {
                        wrong[k].fetch_add(1, Ordering::Relaxed);
                    }
                }
            });
        }
        let failing: Vec<_> = (0..THREADS)
            .map(|first| {
                let (lmr, answered, other_code) = (&lmr, &answered, &other_code);
                scope.spawn(move || {
                    for round in 0..ROUNDS {
                        let k = (first + round) % CALLS.len();
                        match (CALLS[k].1)(lmr) {
                            None => answered[k].fetch_add(1, Ordering::Relaxed),
                            Some(Error::HostNotFound) => 0,
                            Some(_) => other_code[k].fetch_add(1, Ordering::Relaxed),
                        };
                    }
                })
            })
            .collect();
        for thread in failing {
            thread.join().unwrap();
        }
        failing_done.store(true, Ordering::Relaxed);
    });
    let count = |counts: &[AtomicUsize], names: &mut dyn Iterator<Item = &'static str>| -> Vec<(&str, usize)> {
        names.zip(counts).map(|(name, n)| (name, n.load(Ordering::Relaxed))).filter(|(_, n)| *n > 0).collect()
    };
    let wrong = (
        count(&answered, &mut CALLS.iter().map(|c| c.0)),
        count(&other_code, &mut CALLS.iter().map(|c| c.0)),
        count(&hostless_wrong, &mut HOSTLESS_CALLS.iter().map(|c| c.0)),
    );
    assert_eq!(
        wrong,
        (vec![], vec![], vec![]),
        "failures that came back as answers, failures with another code, calls beside them that came back wrong"
    );
}

#[derive(Clone, Copy)]
enum Kind {
    Failing,
    Answered,
    Speaking,
}

// With a host that answers one attribute and fails the other: threads whose
// queries fail, threads whose queries the host answers, and threads asking
// whether it speaks (a quick call that marks the cell too, whose answer 0 is
// also its failure value and is not checked). Every failure stays one, and
// every answer that is not a failure value comes back.
#[test]
fn answers_and_failures_stay_apart_when_threads_call_at_once() {
    const ROUNDS: usize = 4000;
    let _serial = support::serial();
    let lmr = support::library();
    let _host = Host::start(&["reply attribute 7 status=0x8000", "reply attribute 8 words=42"]);
    let kinds = [Kind::Failing, Kind::Failing, Kind::Answered, Kind::Speaking, Kind::Speaking, Kind::Speaking];
    let (failures_answered, answers_lost) = (AtomicUsize::new(0), AtomicUsize::new(0));
    std::thread::scope(|scope| {
        for kind in kinds {
            let (lmr, failures_answered, answers_lost) = (&lmr, &failures_answered, &answers_lost);
            scope.spawn(move || {
                for _ in 0..ROUNDS {
                    let wrong = match kind {
                        Kind::Failing => lmr.host_attribute(7).is_ok().then(|| failures_answered),
                        Kind::Answered => (lmr.host_attribute(8) != Ok(42)).then(|| answers_lost),
                        Kind::Speaking => {
                            let _ = lmr.is_speaking();
                            None
                        }
                    };
                    if let Some(count) = wrong {
                        count.fetch_add(1, Ordering::Relaxed);
                    }
                }
            });
        }
    });
    let wrong = (failures_answered.into_inner(), answers_lost.into_inner());
    assert_eq!(wrong, (0, 0), "failures that came back as answers, answers that came back as failures");
}
