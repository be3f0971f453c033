//! Host presence, readiness and event subscriptions.
mod support;

use lmrmanip::Error;
use std::time::Duration;
use support::Host;

#[test]
fn alive_and_ready_follow_the_host() {
    let _serial = support::serial();
    let lmr = support::library();
    assert!(!lmr.is_alive());
    assert!(!lmr.is_ready());
    let mut host = Host::start(&["ready off"]);
    assert!(lmr.is_alive());
    assert!(!lmr.is_ready(), "the host has not signalled ready");
    host.send("ready on");
    assert!(lmr.is_ready());
    assert_eq!(lmr.status(1, 99), Ok(1), "status 1 is the readiness test");
    host.stop();
    assert!(!lmr.is_alive());
    assert!(!lmr.is_ready());
}

#[test]
fn subscriptions_reach_the_host_crossed() {
    let _serial = support::serial();
    let lmr = support::library();
    let mut host = Host::start(&[]);
    // The no-op call first: had it sent anything, the host would report it
    // before the subscription.
    lmr.command(41, 42);
    lmr.subscribe(5, 7).unwrap();
    let report = host.any_report(Duration::from_secs(10)).expect("a report");
    assert_eq!(report.text("event"), "subscribe");
    assert_eq!((report.int("wparam"), report.int("lparam")), (7, 5));
    lmr.unsubscribe(-6, 8).unwrap();
    let report = host.next("unsubscribe");
    assert_eq!((report.int("wparam"), report.int("lparam")), (8, support::unsigned(-6)));
}

#[test]
fn subscriptions_without_a_host_are_not_delivered() {
    let _serial = support::serial();
    let lmr = support::library();
    assert_eq!(lmr.subscribe(5, 7), Err(Error::NotDelivered));
    assert_eq!(lmr.unsubscribe(5, 7), Err(Error::NotDelivered));
}
