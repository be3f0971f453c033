//! Safe interface to `LMRManip.dll`, through which a program drives the
//! running Lumeral speech host: speak texts and letters, read letters,
//! stop, ask and set the host's values, find its key assignments.
//!
//! ```no_run
//! use lmrmanip::{Library, Speech};
//!
//! fn main() -> Result<(), Box<dyn std::error::Error>> {
//!     let lmr = Library::load()?;
//!     if lmr.is_alive() {
//!         lmr.speak(&Speech::new("Hello from Rust."))?;
//!         lmr.speak_and_wait(&Speech::new("Spoken to the end.").insert_pauses())?;
//!         println!("a reads {}", lmr.letter_reading(u16::from(b'a'), 0)?);
//!     }
//!     Ok(())
//! }
//! ```
//!
//! The DLL is loaded at run time ([`Library::load`]), so a program starts
//! and can report it where the DLL is missing or of the other width.
//! Every call that can fail returns [`Result`], whose [`Error`] carries the
//! library's last-error code.

mod cell;
mod error;
mod event;
mod keys;
mod letters;
mod library;
mod queries;
mod speech;

pub use error::{Error, Result};
pub use keys::Shortcut;
pub use library::{Attribute, Library};
pub use lmrmanip_sys::LoadError;
pub use speech::{flags, Speech};

/// The raw layer, for what this crate does not wrap.
pub use lmrmanip_sys as sys;
