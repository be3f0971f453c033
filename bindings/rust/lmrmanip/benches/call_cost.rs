//! The cost of each kind of call through this crate against the same
//! export called directly through its raw declaration, as a C client calls
//! it (one indirect call through a table of addresses), in the same run and
//! against the same host. It measures and prints; it never fails on a
//! figure.
//!   cargo bench --bench call_cost -- [ITERATIONS]
#[path = "../tests/support/mod.rs"]
mod support;

use lmrmanip::{sys, Speech};
use std::time::Instant;
use support::Host;

const TEXT: &str = "The quick brown fox jumps ov.";

fn micros(call: &mut dyn FnMut()) -> f64 {
    let start = Instant::now();
    call();
    start.elapsed().as_secs_f64() * 1e6
}

fn median_and_p99(times: &mut [f64]) -> (f64, f64) {
    times.sort_by(|a, b| a.partial_cmp(b).unwrap());
    (times[times.len() / 2], times[(times.len() * 99 / 100).min(times.len() - 1)])
}

// Binding and raw calls alternate, so that both meet the same machine and
// the same host.
fn report(name: &str, iterations: usize, binding: &mut dyn FnMut(), raw: &mut dyn FnMut()) {
    let (mut bound, mut direct) = (Vec::with_capacity(iterations), Vec::with_capacity(iterations));
    for _ in 0..iterations {
        bound.push(micros(binding));
        direct.push(micros(raw));
    }
    let (b50, b99) = median_and_p99(&mut bound);
    let (r50, r99) = median_and_p99(&mut direct);
    println!("| {} | {} | {:.1} µs | {:.1} µs | {:.1} µs | {:.1} µs | {:.2} |", name, iterations, b50, b99, r50, r99, b50 / r50);
}

fn main() {
    let iterations = std::env::args().skip(1).find_map(|a| a.parse().ok()).unwrap_or(2000);
    let _serial = support::serial();
    let lmr = support::library();
    // The same module, loaded again for the raw calls.
    let module = sys::Library::load(support::bin_dir().join("LMRManip.dll").as_os_str()).unwrap_or_else(|e| panic!("{}", e));
    let _host = Host::start(&["keytable version 3", "key 0 65 700", "key 4 66 700"]);
    let raw = module.exports();
    println!("| call | calls | binding median | binding p99 | C call median | C call p99 | ratio |");
    println!("|---|---|---|---|---|---|---|");
    report("IsLumeralAlive", iterations, &mut || drop(lmr.is_alive()), &mut || unsafe {
        (raw.IsLumeralAlive)();
    });
    report("GetLumeralStatus(2): a command exchange", iterations, &mut || drop(lmr.status(2, 0)), &mut || unsafe {
        (raw.GetLumeralStatus)(2, 0);
    });
    let wide: Vec<u16> = TEXT.encode_utf16().chain(Some(0)).collect();
    report("LumeralSimpleSpeechW, 29 units", iterations, &mut || drop(lmr.speak_simple(TEXT, 0, 0, 0)), &mut || unsafe {
        (raw.LumeralSimpleSpeechW)(wide.as_ptr(), 0, 0, 0);
    });
    let speech = Speech::new(TEXT);
    let request = sys::SpeechRequest {
        Version: 1,
        Reserved: 0,
        SpeechParam1: 0,
        SpeechParam2: 0,
        SpeechParam3: 0,
        Flags: 0,
        NotifyEvent: std::ptr::null_mut(),
        IsAnsi: 0,
        Length: (wide.len() - 1) as u32,
        Text: wide.as_ptr().cast(),
    };
    report("LumeralSpeech, 29 units", iterations, &mut || drop(lmr.speak(&speech)), &mut || unsafe {
        (raw.LumeralSpeech)(&request);
    });
    report("LumeralSpeechUnicodeLetter", iterations, &mut || drop(lmr.speak_letter(97, 0)), &mut || unsafe {
        (raw.LumeralSpeechUnicodeLetter)(97, 0);
    });
    let mut reading = [0u16; 256];
    report("GetLumeralUnicodeLetterReading", iterations, &mut || drop(lmr.letter_reading(97, 0)), &mut || unsafe {
        (raw.GetLumeralUnicodeLetterReading)(97, 0, reading.as_mut_ptr(), reading.len() as i32);
    });
    report("GetLumeralShortcutKey, two matches", iterations, &mut || drop(lmr.shortcut_keys(700)), &mut || unsafe {
        let (mut modifier, mut key) = (0, 0);
        let count = (raw.GetLumeralShortcutKey)(700, &mut modifier, &mut key, 0);
        for index in 1..count {
            (raw.GetLumeralShortcutKey)(700, &mut modifier, &mut key, index);
        }
    });
}
