//! The calls that post to the host's window, when the window does not take
//! the message.
mod support;

use lmrmanip::{Error, Library, Result};
use support::refuse_posts::with_posts_refused;
use support::Host;

type Posting = (&'static str, fn(&Library) -> Result<()>);

const POSTING: [Posting; 4] = [
    ("speak_letter", |lmr| lmr.speak_letter(65, 0)),
    ("speak_ansi_letter", |lmr| lmr.speak_ansi_letter(b"A", 0)),
    ("subscribe", |lmr| lmr.subscribe(5, 7)),
    ("unsubscribe", |lmr| lmr.unsubscribe(5, 7)),
];

#[test]
fn a_refused_message_is_not_delivered_whatever_code_came_before() {
    let _serial = support::serial();
    let lmr = support::library();
    let mut host = Host::start(&["reply * * status=0x8000"]);
    for (name, call) in POSTING {
        assert_eq!(lmr.status(2, 0), Err(Error::ReplyError), "a code is left in the library's cell");
        let (result, refused) = with_posts_refused(|| call(&lmr));
        assert_eq!(result, Err(Error::NotDelivered), "{}", name);
        assert_eq!(refused, 1, "{} posts once", name);
    }
    // The window takes them again once the posts go through.
    for (name, call) in POSTING {
        assert_eq!(call(&lmr), Ok(()), "{}", name);
    }
    for event in ["letter", "letter", "subscribe", "unsubscribe"] {
        host.next(event);
    }
}
