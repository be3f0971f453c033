//! The cost of each kind of call through this crate against the same call
//! made from C, by the bindings' call timer (`lmr_call_timer.dll` of the
//! tree's bin folder, built from bench/CallTimer.c, which numbers the
//! kinds), in the same process and against the same host. It measures and
//! prints; it never fails on a figure.
//!   cargo bench --bench call_cost -- [ITERATIONS]
#[path = "../tests/support/mod.rs"]
mod support;

use lmrmanip::Speech;
use std::ffi::c_void;
use std::os::windows::ffi::OsStrExt;
use std::time::Instant;
use support::Host;

#[link(name = "kernel32")]
extern "system" {
    fn LoadLibraryExW(name: *const u16, file: *mut c_void, flags: u32) -> *mut c_void;
    fn GetProcAddress(module: *mut c_void, name: *const u8) -> *mut c_void;
}

// Its imports are looked for beside it: LMRManip.dll, loaded already by
// the crate, so that both time the same module.
const LOAD_WITH_ALTERED_SEARCH_PATH: u32 = 0x8;

type TimeCalls = unsafe extern "system" fn(kind: i32, count: i32, text: *const u16, reading_units: i32, microseconds: *mut f64);

const TEXT: &str = "The quick brown fox jumps ov.";
// The reading buffer the crate passes.
const READING_UNITS: i32 = 8192 + 1;

fn call_timer() -> TimeCalls {
    let path: Vec<u16> = support::bin_dir().join("lmr_call_timer.dll").as_os_str().encode_wide().chain(Some(0)).collect();
    unsafe {
        let module = LoadLibraryExW(path.as_ptr(), std::ptr::null_mut(), LOAD_WITH_ALTERED_SEARCH_PATH);
        assert!(!module.is_null(), "lmr_call_timer.dll of the tree's bin folder loads");
        let address = GetProcAddress(module, b"LmrTimeCalls\0".as_ptr());
        assert!(!address.is_null(), "lmr_call_timer.dll exports LmrTimeCalls");
        std::mem::transmute::<*mut c_void, TimeCalls>(address)
    }
}

fn micros(call: &mut dyn FnMut()) -> f64 {
    let start = Instant::now();
    call();
    start.elapsed().as_secs_f64() * 1e6
}

fn median_and_p99(times: &mut [f64]) -> (f64, f64) {
    times.sort_by(|a, b| a.partial_cmp(b).unwrap());
    (times[times.len() / 2], times[(times.len() * 99 / 100).min(times.len() - 1)])
}

// Binding and C calls alternate, so that both meet the same machine and the
// same host.
fn report(name: &str, iterations: usize, binding: &mut dyn FnMut(), c_call: &mut dyn FnMut() -> f64) {
    let (mut bound, mut c) = (Vec::with_capacity(iterations), Vec::with_capacity(iterations));
    for _ in 0..iterations {
        bound.push(micros(binding));
        c.push(c_call());
    }
    let (b50, b99) = median_and_p99(&mut bound);
    let (c50, c99) = median_and_p99(&mut c);
    println!("| {} | {} | {:.1} µs | {:.1} µs | {:.1} µs | {:.1} µs | {:.2} |", name, iterations, b50, b99, c50, c99, b50 / c50);
}

fn main() {
    let iterations = std::env::args().skip(1).find_map(|a| a.parse().ok()).unwrap_or(2000);
    let _serial = support::serial();
    let lmr = support::library();
    let time_calls = call_timer();
    let _host = Host::start(&["keytable version 3", "assign 1 49 18350 3 88"]);
    let wide: Vec<u16> = TEXT.encode_utf16().chain(Some(0)).collect();
    let text = wide.as_ptr();
    // One call of `kind` made and timed in C.
    let c = |kind: i32| {
        let mut microseconds = 0.0;
        move || {
            unsafe { time_calls(kind, 1, text, READING_UNITS, &mut microseconds) };
            microseconds
        }
    };
    println!("| call | calls | binding median | binding p99 | C call median | C call p99 | ratio |");
    println!("|---|---|---|---|---|---|---|");
    report("IsLumeralAlive", iterations, &mut || drop(lmr.is_alive()), &mut c(1));
    report("GetLumeralStatus(2): a command exchange", iterations, &mut || drop(lmr.status(2, 0)), &mut c(4));
    report("LumeralSimpleSpeechW, 29 units", iterations, &mut || drop(lmr.speak_simple(TEXT, 0, 0, 0)), &mut c(3));
    let speech = Speech::new(TEXT);
    report("LumeralSpeech, 29 units", iterations, &mut || drop(lmr.speak(&speech)), &mut c(2));
    report("LumeralSpeechUnicodeLetter", iterations, &mut || drop(lmr.speak_letter(65, 0)), &mut c(5));
    report("GetLumeralUnicodeLetterReading", iterations, &mut || drop(lmr.letter_reading(65, 0)), &mut c(6));
    report("GetLumeralShortcutKey, one match", iterations, &mut || drop(lmr.shortcut_keys(18350)), &mut c(8));
}
