//! Makes the loaded LMRManip.dll's `PostMessageA` fail, as a full message
//! queue would: its import slot is pointed at a function that refuses, and
//! put back afterwards. The stand-in host has no way to refuse a posted
//! message.
use std::ffi::{c_void, CStr};
use std::mem::size_of;
use std::os::raw::c_char;
use std::sync::atomic::{AtomicUsize, Ordering};

#[link(name = "kernel32")]
extern "system" {
    fn GetModuleHandleW(name: *const u16) -> *mut c_void;
    fn VirtualProtect(address: *mut c_void, size: usize, protection: u32, old: *mut u32) -> i32;
}

const PAGE_READWRITE: u32 = 0x04;

static REFUSED: AtomicUsize = AtomicUsize::new(0);

extern "system" fn refuse(_window: *mut c_void, _message: u32, _wparam: usize, _lparam: isize) -> i32 {
    REFUSED.fetch_add(1, Ordering::SeqCst);
    0
}

unsafe fn read<T: Copy>(address: usize) -> T {
    std::ptr::read_unaligned(address as *const T)
}

unsafe fn name_at(address: usize) -> String {
    CStr::from_ptr(address as *const c_char).to_string_lossy().into_owned()
}

// The address of the import slot of `dll`!`name` in the module at `base`.
unsafe fn import_slot(base: usize, dll: &str, name: &str) -> usize {
    let header = base + read::<u32>(base + 0x3c) as usize;
    // The optional header follows the 24 bytes of signature and file header;
    // the import directory is the second of its data directories.
    let directories = header + 24 + if size_of::<usize>() == 8 { 112 } else { 96 };
    let mut descriptor = base + read::<u32>(directories + 8) as usize;
    // Each descriptor: names' table (0), the module's name (12), slots (16).
    while read::<u32>(descriptor + 12) != 0 {
        if name_at(base + read::<u32>(descriptor + 12) as usize).eq_ignore_ascii_case(dll) {
            let names = base + read::<u32>(descriptor) as usize;
            let slots = base + read::<u32>(descriptor + 16) as usize;
            for i in 0.. {
                let entry = read::<usize>(names + i * size_of::<usize>());
                if entry == 0 {
                    break;
                }
                let by_ordinal = entry >> (usize::BITS - 1) != 0;
                // By name: a 2-byte hint, then the name.
                if !by_ordinal && name_at(base + entry + 2) == name {
                    return slots + i * size_of::<usize>();
                }
            }
        }
        descriptor += 20;
    }
    panic!("{}!{} is not imported", dll, name)
}

unsafe fn write_slot(slot: usize, value: usize) {
    let mut old = 0;
    assert!(VirtualProtect(slot as *mut c_void, size_of::<usize>(), PAGE_READWRITE, &mut old) != 0, "VirtualProtect");
    std::ptr::write_unaligned(slot as *mut usize, value);
    VirtualProtect(slot as *mut c_void, size_of::<usize>(), old, &mut old);
}

// Puts the slot back when dropped, also when the body panics.
struct Patched {
    slot: usize,
    original: usize,
}

impl Drop for Patched {
    fn drop(&mut self) {
        unsafe { write_slot(self.slot, self.original) };
    }
}

/// Runs `body` while every `PostMessageA` of the loaded LMRManip.dll fails;
/// gives its result and how many posts were refused.
pub fn with_posts_refused<T>(body: impl FnOnce() -> T) -> (T, usize) {
    let module: Vec<u16> = "LMRManip.dll".encode_utf16().chain(Some(0)).collect();
    let base = unsafe { GetModuleHandleW(module.as_ptr()) } as usize;
    assert!(base != 0, "LMRManip.dll is not loaded");
    let slot = unsafe { import_slot(base, "user32.dll", "PostMessageA") };
    let patched = Patched { slot, original: unsafe { read::<usize>(slot) } };
    let refusing: extern "system" fn(*mut c_void, u32, usize, isize) -> i32 = refuse;
    let before = REFUSED.load(Ordering::SeqCst);
    unsafe { write_slot(slot, refusing as usize) };
    let result = body();
    drop(patched);
    (result, REFUSED.load(Ordering::SeqCst) - before)
}
