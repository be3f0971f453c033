//! What the tests share: the tree's DLL, the stand-in host run as a child
//! process and watched through its JSON reports, and one lock, since all
//! tests of a prefix meet the same host and named objects.
#![allow(dead_code)]

pub mod json;
pub mod refuse_posts;

use json::Json;
use lmrmanip::{Attribute, Library};
use std::io::{BufRead, BufReader, Write};
use std::path::PathBuf;
use std::process::{Child, ChildStdin, Command, Stdio};
use std::sync::mpsc::{channel, Receiver, RecvTimeoutError};
use std::sync::{Mutex, MutexGuard};
use std::time::{Duration, Instant};

static ONE_AT_A_TIME: Mutex<()> = Mutex::new(());

/// Holds the other tests of this program off while one runs; taken first
/// by every test, before it loads the DLL, whose state the tests share
/// while any of them holds it loaded.
pub fn serial() -> MutexGuard<'static, ()> {
    ONE_AT_A_TIME.lock().unwrap_or_else(|poisoned| poisoned.into_inner())
}

/// The bin folder of the build tree under test (LMR_BIN_DIR), or of the
/// other width's tree (LMR_OTHER_BIN_DIR, which may be unset).
pub fn bin_dir() -> PathBuf {
    PathBuf::from(std::env::var_os("LMR_BIN_DIR").expect("LMR_BIN_DIR names the tree's bin folder"))
}

pub fn other_bin_dir() -> Option<PathBuf> {
    std::env::var_os("LMR_OTHER_BIN_DIR").map(PathBuf::from)
}

/// The tree's DLL, freshly loaded: a test that drops it before the next
/// one loads it leaves no attribute behind.
pub fn library() -> Library {
    Library::load_from(bin_dir().join("LMRManip.dll")).expect("the tree's LMRManip.dll loads")
}

/// The tree's DLL through the raw layer, for what the safe calls do not
/// show; the same module as [`library`]'s while both are loaded.
pub fn raw_library() -> lmrmanip::sys::Library {
    let path = bin_dir().join("LMRManip.dll");
    lmrmanip::sys::Library::load(path.as_os_str()).unwrap_or_else(|e| panic!("{}", e))
}

/// The library with short time-outs, for the failure cases that wait them
/// out.
pub fn impatient_library(reply_ms: i32, lock_ms: i32) -> Library {
    let lmr = library();
    lmr.set_attribute(Attribute::ReplyTimeout, reply_ms).unwrap();
    lmr.set_attribute(Attribute::LockTimeout, lock_ms).unwrap();
    lmr
}

/// The stand-in host, with its scenario as script lines.
pub struct Host {
    child: Child,
    stdin: ChildStdin,
    reports: Receiver<String>,
}

impl Host {
    pub fn start(script: &[&str]) -> Host {
        let mut command = Command::new(bin_dir().join("lmrhost.exe"));
        command.arg("--json");
        for line in script {
            command.arg("-e").arg(line);
        }
        // Every standard handle is a pipe of this process: a host left
        // running by a crashed test must not hold the test runner's output.
        let mut child = command
            .stdin(Stdio::piped())
            .stdout(Stdio::piped())
            .stderr(Stdio::piped())
            .spawn()
            .expect("lmrhost.exe starts");
        let stdin = child.stdin.take().unwrap();
        let (sender, reports) = channel();
        // The readers are left to end by themselves: Wine's helper processes
        // may hold the pipes open after the host has gone.
        let stdout = BufReader::new(child.stdout.take().unwrap());
        std::thread::spawn(move || {
            for line in stdout.lines().map_while(|line| line.ok()) {
                if sender.send(line.trim_end().to_owned()).is_err() {
                    break;
                }
            }
        });
        let stderr = BufReader::new(child.stderr.take().unwrap());
        std::thread::spawn(move || {
            for line in stderr.lines().map_while(|line| line.ok()) {
                eprintln!("lmrhost: {}", line);
            }
        });
        let mut host = Host { child, stdin, reports };
        // The first window of a fresh prefix can take seconds.
        host.next_within("started", Duration::from_secs(30)).expect("the host starts");
        host
    }

    /// The next report of any event, or None after `timeout`.
    pub fn any_report(&mut self, timeout: Duration) -> Option<Json> {
        match self.reports.recv_timeout(timeout) {
            Ok(line) => Some(Json::parse(&line).unwrap_or_else(|e| panic!("{}: {}", e, line))),
            Err(RecvTimeoutError::Timeout) | Err(RecvTimeoutError::Disconnected) => None,
        }
    }

    /// The next report of `event`, passing over the others.
    pub fn next_within(&mut self, event: &str, timeout: Duration) -> Option<Json> {
        let deadline = Instant::now() + timeout;
        loop {
            let left = deadline.saturating_duration_since(Instant::now());
            let report = self.any_report(left)?;
            if report.text("event") == event {
                return Some(report);
            }
        }
    }

    pub fn next(&mut self, event: &str) -> Json {
        self.next_within(event, Duration::from_secs(10))
            .unwrap_or_else(|| panic!("the host reported no {}", event))
    }

    /// Applies a script line in the running host.
    pub fn send(&mut self, line: &str) {
        writeln!(self.stdin, "{}", line).expect("the host reads its stdin");
        let answer = loop {
            let report = self.any_report(Duration::from_secs(10)).expect("the host answers a script line");
            match report.text("event") {
                "applied" | "error" => break report,
                _ => continue,
            }
        };
        assert_eq!(answer.text("event"), "applied", "script line {:?}: {:?}", line, answer);
    }

    /// Ends the host the clean way and checks that it exited so.
    pub fn stop(mut self) {
        assert_eq!(self.quit(), Some(0), "the host ends cleanly");
    }

    fn quit(&mut self) -> Option<i32> {
        let _ = writeln!(self.stdin, "quit");
        let deadline = Instant::now() + Duration::from_secs(10);
        while Instant::now() < deadline {
            if let Ok(Some(status)) = self.child.try_wait() {
                return status.code();
            }
            std::thread::sleep(Duration::from_millis(20));
        }
        let _ = self.child.kill();
        let _ = self.child.wait();
        None
    }
}

impl Drop for Host {
    fn drop(&mut self) {
        if let Ok(None) = self.child.try_wait() {
            self.quit();
        }
    }
}

/// A 32-bit value as the host reports it: unsigned.
pub fn unsigned(value: i32) -> i64 {
    i64::from(value as u32)
}
