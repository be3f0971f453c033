//! Loading the DLL, the library attributes and the error values.
mod support;

use lmrmanip::{Attribute, Error, Library, LoadError};
use support::json::Json;

#[test]
fn loading_says_why_a_dll_cannot_be_used() {
    let _serial = support::serial();
    let missing = support::bin_dir().join("no-such-folder").join("LMRManip.dll");
    match Library::load_from(&missing) {
        Err(error @ LoadError::Library { code: 126, .. }) => {
            let text = error.to_string();
            assert!(text.contains("no-such-folder") && text.contains("not found"), "{}", text);
        }
        other => panic!("a missing DLL gave {:?}", other.err()),
    }
    // A module that loads but is not the library.
    let system_root = std::env::var_os("SystemRoot").expect("SystemRoot is set");
    match Library::load_from(std::path::Path::new(&system_root).join("system32").join("kernel32.dll")) {
        Err(LoadError::Export { name, .. }) => assert_eq!(name, "GetLumeralLastError"),
        other => panic!("kernel32.dll gave {:?}", other.err()),
    }
    // The DLL of the other width.
    if let Some(other) = support::other_bin_dir() {
        match Library::load_from(other.join("LMRManip.dll")) {
            Err(error @ LoadError::Library { code: 193, .. }) => assert!(error.to_string().contains("width"), "{}", error),
            result => panic!("the other width's DLL gave {:?}", result.err()),
        }
    } else {
        eprintln!("LMR_OTHER_BIN_DIR is not set: the other width's DLL is not tried");
    }
}

#[link(name = "kernel32")]
extern "system" {
    fn AddDllDirectory(folder: *const u16) -> *mut std::ffi::c_void;
    fn RemoveDllDirectory(cookie: *mut std::ffi::c_void) -> i32;
}

// `load` takes the DLL from a folder the program added, and never from the
// current folder or PATH: a DLL that leaves a file beside itself when
// loaded, planted there as LMRManip.dll, is not loaded (as the control with
// its explicit path shows it would have told).
#[test]
fn load_never_takes_a_dll_planted_in_the_current_folder() {
    use std::os::windows::ffi::OsStrExt;
    let _serial = support::serial();
    let folder = std::env::temp_dir().join(format!("lmrmanip-planted-{}", std::process::id()));
    std::fs::create_dir_all(&folder).unwrap();
    let planted = folder.join("LMRManip.dll");
    std::fs::copy(support::bin_dir().join("lmr_planted.dll"), &planted).unwrap();
    let marker = folder.join("planted-loaded");
    let _ = std::fs::remove_file(&marker);

    let (old_folder, old_path) = (std::env::current_dir().unwrap(), std::env::var_os("PATH").unwrap_or_default());
    std::env::set_current_dir(&folder).unwrap();
    let mut path = folder.clone().into_os_string();
    path.push(";");
    path.push(&old_path);
    std::env::set_var("PATH", &path);
    let loaded = Library::load();
    std::env::set_current_dir(&old_folder).unwrap();
    std::env::set_var("PATH", &old_path);
    assert!(matches!(loaded, Err(LoadError::Library { code: 126, .. })), "{:?}", loaded.err());
    assert!(!marker.exists(), "the DLL planted in the current folder and on PATH was loaded");

    let bin: Vec<u16> = support::bin_dir().as_os_str().encode_wide().chain(Some(0)).collect();
    let cookie = unsafe { AddDllDirectory(bin.as_ptr()) };
    assert!(!cookie.is_null(), "AddDllDirectory");
    let loaded = Library::load();
    unsafe { RemoveDllDirectory(cookie) };
    assert_eq!(loaded.expect("found in the added folder").attribute(Attribute::Fixed), 5);

    assert!(matches!(Library::load_from(&planted), Err(LoadError::Export { .. })));
    assert!(marker.exists(), "the planted DLL, loaded by its path, left no marker");
    std::fs::remove_dir_all(&folder).unwrap();
}

#[test]
fn attributes_keep_what_the_library_stores() {
    let _serial = support::serial();
    let lmr = support::library();
    let defaults = [(Attribute::Fixed, 5), (Attribute::PauseUnit, 20), (Attribute::ReplyTimeout, 3500), (Attribute::LockTimeout, 2500)];
    for (attribute, value) in defaults {
        assert_eq!(lmr.attribute(attribute), value, "default of {:?}", attribute);
    }
    let stored = [
        (Attribute::PauseUnit, 20000, 10000),
        (Attribute::PauseUnit, -5, 0),
        (Attribute::PauseUnit, 35, 35),
        (Attribute::ReplyTimeout, 70000, 4464),
        (Attribute::LockTimeout, -1, 65535),
    ];
    for (attribute, value, kept) in stored {
        lmr.set_attribute(attribute, value).unwrap();
        assert_eq!(lmr.attribute(attribute), kept, "{:?} set to {}", attribute, value);
    }
    assert_eq!(lmr.set_attribute(Attribute::Fixed, 6), Err(Error::InvalidArgument));
    assert_eq!(lmr.attribute(Attribute::Fixed), 5);
}

#[test]
fn errors_carry_the_library_code() {
    let codes = [1, 2, 3, 4, 5, 6, 10, 11, 100, 101, 77];
    for code in codes {
        let error = Error::from_code(code);
        assert_eq!(error.code(), Some(code));
        assert!(error.to_string().contains(&format!("error {}", code)), "{}", error);
    }
    assert_eq!(Error::from_code(77), Error::Other(77));
    for error in [Error::NotAcknowledged, Error::NotDelivered, Error::Unknown] {
        assert_eq!(error.code(), None);
        assert!(!error.to_string().contains("error"), "{}", error);
    }
}

#[test]
fn the_report_parser_reads_what_the_host_writes() {
    let line = r#"{"event":"command","param2":-7,"words":[42,0],"reply":{"status":0},"text":"a\"b\u00e9\ud83d\ude00","x":null}"#;
    let report = Json::parse(line).unwrap();
    assert_eq!(report.text("event"), "command");
    assert_eq!(report.int("param2"), -7);
    assert_eq!(report.ints("words"), vec![42, 0]);
    assert_eq!(report.get("reply").int("status"), 0);
    assert_eq!(report.text("text"), "a\"b\u{e9}\u{1f600}");
    assert_eq!(report.get("x"), &Json::Null);
}
