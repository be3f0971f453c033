//! The host's key assignments.
use crate::Library;

/// A key and modifier combination the host assigns to a command.
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
pub struct Shortcut {
    pub modifier: u16,
    pub key: u16,
}

impl Library {
    /// Every key and modifier combination the host assigns to `command`
    /// (0 to 12 of them), in the host's table order. Empty when the host or
    /// its key table is missing or unreadable. Takes no lock.
    pub fn shortcut_keys(&self, command: u32) -> Vec<Shortcut> {
        let mut shortcuts = Vec::new();
        // Each call repeats the lookup, gives the count and reports one
        // match; a table that changes meanwhile ends the list at its new
        // count.
        loop {
            let (mut modifier, mut key) = (0u16, 0u16);
            let index = shortcuts.len();
            let count = unsafe { (self.raw().GetLumeralShortcutKey)(command, &mut modifier, &mut key, index as i32) };
            let count = usize::try_from(count).unwrap_or(0);
            if index < count {
                shortcuts.push(Shortcut { modifier, key });
            }
            if shortcuts.len() >= count || index >= count {
                return shortcuts;
            }
        }
    }
}
