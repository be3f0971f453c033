//! The host's key assignments.
mod support;

use lmrmanip::Shortcut;
use support::Host;

fn shortcuts(pairs: &[(u16, u16)]) -> Vec<Shortcut> {
    pairs.iter().map(|&(modifier, key)| Shortcut { modifier, key }).collect()
}

#[test]
fn every_assignment_of_a_command_comes_back_in_table_order() {
    let _serial = support::serial();
    let lmr = support::library();
    let mut host = Host::start(&[
        "keytable version 3",
        "key 0 65 700", "key 4 66 700", "key 17 67 700", "key 5 68 701",
        "assign 2 0 19100 2 100",
    ]);
    assert_eq!(lmr.shortcut_keys(700), shortcuts(&[(0, 65), (3, 66), (4096, 67)]));
    assert_eq!(lmr.shortcut_keys(701), shortcuts(&[(5, 68)]));
    assert_eq!(lmr.shortcut_keys(19100), shortcuts(&[(2, 100)]));
    assert_eq!(lmr.shortcut_keys(702), vec![]);
    let all: Vec<String> = (0..12).map(|p| format!("key {} {} 703", p, 10 + p)).collect();
    for line in &all {
        host.send(line);
    }
    assert_eq!(lmr.shortcut_keys(703).len(), 12);
}

#[test]
fn a_missing_or_damaged_table_gives_no_shortcuts() {
    let _serial = support::serial();
    let lmr = support::library();
    assert_eq!(lmr.shortcut_keys(700), vec![], "no host");
    let mut host = Host::start(&[]);
    assert_eq!(lmr.shortcut_keys(700), vec![], "no table published");
    host.send("keytable version 2");
    host.send("key 0 65 700");
    assert_eq!(lmr.shortcut_keys(700), shortcuts(&[(0, 65)]));
    host.send("keytable-raw 4 9 2");
    assert_eq!(lmr.shortcut_keys(700), vec![], "a header of an unknown format");
}
