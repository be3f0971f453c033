package lmrmanip

// IsAlive reports whether the host's window exists (IsLumeralAlive).
func IsAlive() bool {
	return call(procIsLumeralAlive) != 0
}

// IsReady reports whether the host has said it is ready and its window
// exists (GetLumeralStatus with id 1).
func IsReady() bool {
	return call(procGetLumeralStatus, 1, 0) == 1
}

// Subscribe asks the host for its event messages (RegisterEventMessage): the
// host receives second as wParam and first as lParam. ErrUnreported when the
// host is absent or the message could not be posted.
func Subscribe(first, second int32) error {
	return postSubscription(procRegisterEventMessage, "RegisterEventMessage", first, second)
}

// Unsubscribe cancels a subscription (UnregisterEventMessage), as Subscribe.
func Unsubscribe(first, second int32) error {
	return postSubscription(procUnregisterEventMessage, "UnregisterEventMessage", first, second)
}

func postSubscription(p *proc, function string, first, second int32) error {
	if call(p, uintptr(first), uintptr(second)) == 0 {
		return &Error{Func: function, Code: ErrUnreported}
	}
	return nil
}
