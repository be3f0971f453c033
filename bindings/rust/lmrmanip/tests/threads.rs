//! Calls from several threads at once, which share the library's one
//! last-error cell.
mod support;

use lmrmanip::{Library, Speech};
use std::sync::atomic::{AtomicUsize, Ordering};
use support::Host;

type Call = (&'static str, fn(&Library) -> bool);

// Every call that fails without a host, and whether it said it succeeded.
const CALLS: [Call; 11] = [
    ("host_attribute", |lmr| lmr.host_attribute(7).is_ok()),
    ("voice_stopped", |lmr| lmr.voice_stopped().is_ok()),
    ("status", |lmr| lmr.status(2, 0).is_ok()),
    ("set_status", |lmr| lmr.set_status(2, 1, 1).is_ok()),
    ("is_speaking", |lmr| lmr.is_speaking().is_ok()),
    ("stop", |lmr| lmr.stop(0).is_ok()),
    ("speak", |lmr| lmr.speak(&Speech::new("x")).is_ok()),
    ("speak_simple", |lmr| lmr.speak_simple("x", 0, 0, 0).is_ok()),
    ("speak_letter", |lmr| lmr.speak_letter(65, 0).is_ok()),
    ("letter_reading", |lmr| lmr.letter_reading(65, 0).is_ok()),
    ("ansi_letter_reading", |lmr| lmr.ansi_letter_reading(b"A", 0).is_ok()),
];

// Threads making failing calls at once, with no host: each call tells its
// failure by the cell, and the other threads' calls write it meanwhile. No
// failure may come back as an answer.
#[test]
fn failures_stay_failures_when_threads_call_at_once() {
    const THREADS: usize = 6;
    const ROUNDS: usize = 20_000;
    let _serial = support::serial();
    let lmr = support::library();
    assert!(!lmr.is_alive(), "a host is running; this test needs none");
    let answered: Vec<AtomicUsize> = CALLS.iter().map(|_| AtomicUsize::new(0)).collect();
    std::thread::scope(|scope| {
        for first in 0..THREADS {
            let (lmr, answered) = (&lmr, &answered);
            scope.spawn(move || {
                for round in 0..ROUNDS {
                    let k = (first + round) % CALLS.len();
                    if (CALLS[k].1)(lmr) {
                        answered[k].fetch_add(1, Ordering::Relaxed);
                    }
                }
            });
        }
    });
    let wrong: Vec<(&str, usize)> = CALLS
        .iter()
        .zip(&answered)
        .map(|((name, _), count)| (*name, count.load(Ordering::Relaxed)))
        .filter(|(_, count)| *count > 0)
        .collect();
    assert!(wrong.is_empty(), "failures that came back as answers: {:?}", wrong);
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
