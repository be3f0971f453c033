//! The 22 exports: one function-pointer type each (`PFN_` and the export's
//! name, as in the C header) and the table of one loaded DLL.
use crate::{SpeechRequest, HMODULE};
use std::ffi::c_void;
use std::os::raw::{c_char, c_int, c_uint, c_ushort};

#[link(name = "kernel32")]
extern "system" {
    fn GetProcAddress(module: HMODULE, name: *const c_char) -> *mut c_void;
}

// Declares the pointer types and the table from one list, so that a name,
// its type and its lookup cannot drift apart.
macro_rules! exports {
    ($($name:ident $pfn:ident ($($arg:ident: $ty:ty),*) $(-> $ret:ty)?;)*) => {
        $(pub type $pfn = unsafe extern "system" fn($($arg: $ty),*) $(-> $ret)?;)*

        /// The exports of one loaded `LMRManip.dll`, found by their plain
        /// names. Valid only while the module stays loaded.
        pub struct Exports {
            $(pub $name: $pfn,)*
        }

        impl Exports {
            /// Looks up every export in `module`; the error names the first
            /// one missing.
            ///
            /// # Safety
            /// `module` must be a loaded module whose exports of these names
            /// have these signatures.
            pub unsafe fn find(module: HMODULE) -> Result<Exports, &'static str> {
                Ok(Exports {
                    $($name: {
                        let address = GetProcAddress(module, concat!(stringify!($name), "\0").as_ptr().cast());
                        if address.is_null() {
                            return Err(stringify!($name));
                        }
                        std::mem::transmute::<*mut c_void, $pfn>(address)
                    },)*
                })
            }
        }
    };
}

exports! {
    GetLumeralLastError PFN_GetLumeralLastError() -> c_int;
    SetLMDllAttributeInt PFN_SetLMDllAttributeInt(id: c_int, value: c_int);
    GetLMDllAttributeInt PFN_GetLMDllAttributeInt(id: c_int) -> c_int;
    IsLumeralAlive PFN_IsLumeralAlive() -> c_int;
    GetLumeralAttribute PFN_GetLumeralAttribute(id: c_int) -> c_int;
    StopLumeralSpeech PFN_StopLumeralSpeech(stopParam: c_int);
    IsLumeralVoiceStopped PFN_IsLumeralVoiceStopped(second: *mut c_int) -> c_int;
    GetLumeralStatus PFN_GetLumeralStatus(id: c_int, value: c_int) -> c_int;
    SetLumeralStatus PFN_SetLumeralStatus(id: c_int, first: c_int, second: c_int) -> c_int;
    LumeralSpeech PFN_LumeralSpeech(request: *const SpeechRequest) -> c_int;
    HasSyncSpeechDone PFN_HasSyncSpeechDone() -> c_int;
    IsLumeralSpeakingNow PFN_IsLumeralSpeakingNow() -> c_int;
    LumeralSimpleSpeechW PFN_LumeralSimpleSpeechW(text: *const u16, param1: c_int, flags: c_int, param3: c_int) -> c_int;
    LumeralSimpleSpeechA PFN_LumeralSimpleSpeechA(text: *const c_char, param1: c_int, flags: c_int, param3: c_int) -> c_int;
    LumeralSpeechAnsiLetter PFN_LumeralSpeechAnsiLetter(text: *const c_char, value: c_int) -> c_int;
    LumeralSpeechUnicodeLetter PFN_LumeralSpeechUnicodeLetter(character: c_int, value: c_int) -> c_int;
    GetLumeralAnsiLetterReading PFN_GetLumeralAnsiLetterReading(text: *const c_char, value: c_int, buffer: *mut c_char, size: c_int) -> c_int;
    GetLumeralUnicodeLetterReading PFN_GetLumeralUnicodeLetterReading(character: c_int, value: c_int, buffer: *mut u16, count: c_int) -> c_int;
    GetLumeralShortcutKey PFN_GetLumeralShortcutKey(command: c_uint, modifier: *mut c_ushort, key: *mut c_ushort, index: c_int) -> c_int;
    LumeralCommand PFN_LumeralCommand(first: c_int, second: c_int);
    RegisterEventMessage PFN_RegisterEventMessage(first: c_int, second: c_int) -> c_int;
    UnregisterEventMessage PFN_UnregisterEventMessage(first: c_int, second: c_int) -> c_int;
}
