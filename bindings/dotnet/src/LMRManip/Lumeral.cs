using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Threading;
using System.Threading.Tasks;

namespace LMRManip
{
    /// <summary>
    /// Drives the running Lumeral speech host through LMRManip.dll. Every member
    /// may be called from any thread; each is one call (or, for the key lookup,
    /// a few calls) into the DLL, which keeps all the state: the binding caches
    /// nothing but the loaded module. Failures throw <see cref="LumeralException"/>;
    /// the first call throws <see cref="LibraryLoadException"/> when the DLL of
    /// the process's width cannot be loaded.
    /// </summary>
    /// <remarks>
    /// The library reports failures through one last-error cell for the whole
    /// process, so the members that can fail run one at a time in a process:
    /// only then is the code read after a call the call's own, and no failure
    /// reads as an answer. The library lets one host transaction run at a time
    /// across all clients anyway. A query, speech or letter call waits at most
    /// <see cref="LockTimeoutMs"/> for another thread's call, then throws
    /// <see cref="LumeralError.Busy"/> (and waits for another client's
    /// transaction as long again); <see cref="Stop"/> and
    /// <see cref="IsSpeaking"/> wait for the other thread's call to end, which
    /// the library's time-outs bound. A synchronous speech holds the others
    /// until the host has acknowledged it. Calls into LMRManip.dll made past
    /// the binding share the cell unguarded.
    /// </remarks>
    public static class Lumeral
    {
        private const int AttributePauseUnit = 10;
        private const int AttributeReplyTimeout = 1000;
        private const int AttributeLockTimeout = 1001;
        private const int StatusReady = 1;
        // The host's data area holds 8192 UTF-16 units; a reading never needs more.
        private const int ReadingUnits = 8192;

        // ---- Host presence -------------------------------------------------

        /// <summary>True when the host's window exists. Does not wait.</summary>
        public static bool IsAlive
        {
            get { LibraryLoader.EnsureLoaded(); return NativeMethods.IsLumeralAlive() != 0; }
        }

        /// <summary>True when the host has said it is ready and its window exists. Does not wait.</summary>
        public static bool IsReady
        {
            get { LibraryLoader.EnsureLoaded(); return NativeMethods.GetLumeralStatus(StatusReady, 0) == 1; }
        }

        // ---- Speech --------------------------------------------------------

        /// <summary>Has the host speak <paramref name="text"/>. Returns once the request is
        /// placed (or, with <see cref="SpeechOptions.Synchronous"/>, acknowledged).</summary>
        /// <param name="text">The text; at most 8191 UTF-16 units reach the host.</param>
        /// <param name="options">Pauses, synchronous, parameters; null for the defaults.</param>
        /// <exception cref="ArgumentNullException"><paramref name="text"/> is null.</exception>
        /// <exception cref="ArgumentException"><paramref name="text"/> holds a NUL character.</exception>
        /// <exception cref="LumeralException">The host is absent, busy or did not acknowledge.</exception>
        /// <remarks><para>Synchronous: another client's reply can stand for the acknowledgement,
        /// or take it away (see <see cref="SpeechOptions.Synchronous"/>).</para>
        /// <para>Asynchronous (the default): the request is posted, and the host never says it has
        /// read it. The library makes the next request, of any kind, wait up to 200 ms for the
        /// host's window to take it; a host busy for longer loses it, although this call
        /// succeeded. <see cref="SpeechOptions.Synchronous"/> is the way to be sure that the host
        /// took the text.</para></remarks>
        public static void Speak(string text, SpeechOptions options = null)
        {
            CheckText(text);
            LumeralError error;
            if (SendSpeech(text, text.Length, options, SpeechFlags.None, IntPtr.Zero, out error) == 0)
                throw SpeechFailure("Speak", error);
        }

        /// <summary>As <see cref="Speak(string, SpeechOptions)"/>, returning false instead of
        /// throwing when the host is absent, busy or does not acknowledge.</summary>
        /// <param name="text">The text.</param>
        /// <param name="options">Pauses, synchronous, parameters; null for the defaults.</param>
        /// <returns>True when the request was placed.</returns>
        /// <remarks><para>Synchronous: another client's reply can stand for the acknowledgement,
        /// or take it away (see <see cref="SpeechOptions.Synchronous"/>).</para>
        /// <para>Asynchronous (the default): the request is posted, and the host never says it has
        /// read it. The library makes the next request, of any kind, wait up to 200 ms for the
        /// host's window to take it; a host busy for longer loses it, although this call
        /// succeeded. <see cref="SpeechOptions.Synchronous"/> is the way to be sure that the host
        /// took the text.</para></remarks>
        public static bool TrySpeak(string text, SpeechOptions options = null)
        {
            CheckText(text);
            LumeralError error;
            return SendSpeech(text, text.Length, options, SpeechFlags.None, IntPtr.Zero, out error) != 0;
        }

        /// <summary>Has the host speak ANSI bytes in the calling thread's code page (no terminator needed).</summary>
        /// <param name="text">The bytes; the text ends early at a zero byte.</param>
        /// <param name="options">Pauses, synchronous, parameters; null for the defaults.</param>
        /// <exception cref="ArgumentNullException"><paramref name="text"/> is null.</exception>
        /// <exception cref="LumeralException">The host is absent, busy or did not acknowledge.</exception>
        /// <remarks><para>Synchronous: another client's reply can stand for the acknowledgement,
        /// or take it away (see <see cref="SpeechOptions.Synchronous"/>).</para>
        /// <para>Asynchronous (the default): the request is posted, and the host never says it has
        /// read it. The library makes the next request, of any kind, wait up to 200 ms for the
        /// host's window to take it; a host busy for longer loses it, although this call
        /// succeeded. <see cref="SpeechOptions.Synchronous"/> is the way to be sure that the host
        /// took the text.</para></remarks>
        public static void SpeakAnsi(byte[] text, SpeechOptions options = null)
        {
            if (text == null) throw new ArgumentNullException("text");
            LumeralError error;
            if (SendSpeech(text, text.Length, options, SpeechFlags.None, IntPtr.Zero, out error) == 0)
                throw SpeechFailure("SpeakAnsi", error);
        }

        /// <summary>
        /// Has the host speak <paramref name="text"/> synchronously and completes
        /// the task when the host reports the speech finished (at the latest 60 s
        /// after it acknowledged it). Throws at once when the request fails. For a
        /// <see cref="WaitHandle"/>, use the task's
        /// <c>((IAsyncResult)task).AsyncWaitHandle</c>.
        /// </summary>
        /// <param name="text">The text.</param>
        /// <param name="options">Pauses and parameters; null for the defaults (it is synchronous in any case).</param>
        /// <returns>A task that completes when the speech has finished.</returns>
        /// <exception cref="ArgumentNullException"><paramref name="text"/> is null.</exception>
        /// <exception cref="LumeralException">The host is absent, busy or did not acknowledge.</exception>
        /// <remarks>The acknowledgement is awaited on the protocol's one reply
        /// event, which every client shares, after the host's lock has been released (so
        /// that other clients may place requests meanwhile). Another client's reply in
        /// that time is taken for the acknowledgement, and another client can reset or
        /// take a genuine one: success says that some reply came within
        /// <see cref="Lumeral.ReplyTimeoutMs"/>, not that the host took this request, and a
        /// failure may be a lost acknowledgement of a request the host did take. Within
        /// one process the binding runs its calls one at a time, so only other processes
        /// interfere this way. The completion comes from the host's finished event, which
        /// follows the last synchronous request of any client.</remarks>
        public static Task SpeakToEndAsync(string text, SpeechOptions options = null)
        {
            CheckText(text);
            var finished = new ManualResetEvent(false);
            int result;
            LumeralError error;
            try
            {
                result = SendSpeech(text, text.Length, options, SpeechFlags.Sync | SpeechFlags.Notify,
                                    finished.SafeWaitHandle.DangerousGetHandle(), out error);
            }
            catch
            {
                finished.Dispose();
                throw;
            }
            // On failure the library keeps nothing of the event (it sets it first when the
            // request was placed but not acknowledged), so it is ours to dispose.
            if (result == 0)
            {
                finished.Dispose();
                throw SpeechFailure("SpeakToEndAsync", error);
            }
            return Completion.When(finished);
        }

        /// <summary>Speaks a text through the library's one-call form: the host sees
        /// <see cref="SpeechFlags.Simple"/>, and never a completion request.</summary>
        /// <param name="text">The text.</param>
        /// <param name="param1">First speech parameter.</param>
        /// <param name="flags">Flag bits (Sync waits for the acknowledgement; Notify is dropped).</param>
        /// <param name="param3">Third speech parameter.</param>
        /// <exception cref="ArgumentNullException"><paramref name="text"/> is null.</exception>
        /// <exception cref="LumeralException">The host is absent, busy or did not acknowledge.</exception>
        /// <remarks><para>With <see cref="SpeechFlags.Sync"/>: another client's reply can stand for the
        /// acknowledgement, or take it away (see <see cref="SpeechOptions.Synchronous"/>).</para>
        /// <para>Without it the request is posted: a host busy for more than 200 ms can lose it to
        /// the next request, as <see cref="Speak(string, SpeechOptions)"/> says.</para></remarks>
        public static void SpeakSimple(string text, int param1 = 0, SpeechFlags flags = SpeechFlags.None,
                                       int param3 = 0)
        {
            CheckText(text);
            LumeralError error;
            if (CallErrors.Transaction(() => NativeMethods.LumeralSimpleSpeechW(text, param1, (int)flags, param3), 0,
                                       out error) == 0)
                throw SpeechFailure("SpeakSimple", error);
        }

        /// <summary>As <see cref="SpeakSimple"/>, handing the library the text as ANSI
        /// in the calling thread's code page, the one the library converts it with.</summary>
        /// <param name="text">The text.</param>
        /// <param name="param1">First speech parameter.</param>
        /// <param name="flags">Flag bits.</param>
        /// <param name="param3">Third speech parameter.</param>
        /// <exception cref="ArgumentNullException"><paramref name="text"/> is null.</exception>
        /// <exception cref="ArgumentException"><paramref name="text"/> holds a NUL character,
        /// or a character with no form of its own in the thread's code page.</exception>
        /// <exception cref="LumeralException">The host is absent, busy or did not acknowledge.</exception>
        /// <remarks><para>With <see cref="SpeechFlags.Sync"/>: another client's reply can stand for the
        /// acknowledgement, or take it away (see <see cref="SpeechOptions.Synchronous"/>).</para>
        /// <para>Without it the request is posted: a host busy for more than 200 ms can lose it to
        /// the next request, as <see cref="Speak(string, SpeechOptions)"/> says.</para></remarks>
        public static void SpeakSimpleAnsi(string text, int param1 = 0, SpeechFlags flags = SpeechFlags.None,
                                           int param3 = 0)
        {
            CheckText(text);
            byte[] bytes = AnsiText.Encode(text);
            LumeralError error;
            if (CallErrors.Transaction(() => NativeMethods.LumeralSimpleSpeechA(bytes, param1, (int)flags, param3), 0,
                                       out error) == 0)
                throw SpeechFailure("SpeakSimpleAnsi", error);
        }

        /// <summary>Tells the host to stop speaking. The stop is sent even while another
        /// client holds the host.</summary>
        /// <param name="stopParam">Passed to the host unchanged.</param>
        /// <exception cref="LumeralException">The host is not running.</exception>
        public static void Stop(int stopParam = 0)
        {
            LumeralError error;
            CallErrors.Call(() => { NativeMethods.StopLumeralSpeech(stopParam); return 0; }, out error);
            if (error == LumeralError.HostNotFound)
                throw new LumeralException("Stop", LumeralError.HostNotFound, CallErrors.Describe(LumeralError.HostNotFound));
        }

        /// <summary>Asks the host whether it is speaking. A host whose window does not answer
        /// within the reply time-out counts as not speaking.</summary>
        /// <returns>True when the host's answer is non-zero.</returns>
        /// <exception cref="LumeralException">The host is not running.</exception>
        public static bool IsSpeaking()
        {
            LumeralError error;
            int answer = CallErrors.Call(NativeMethods.IsLumeralSpeakingNow, out error);
            if (answer == 0 && error == LumeralError.HostNotFound)
                throw new LumeralException("IsSpeaking", LumeralError.HostNotFound, CallErrors.Describe(LumeralError.HostNotFound));
            return answer != 0;
        }

        /// <summary>True when the last synchronous speech of any client has finished (or none was made).</summary>
        public static bool HasSyncSpeechDone
        {
            get { LibraryLoader.EnsureLoaded(); return NativeMethods.HasSyncSpeechDone() != 0; }
        }

        // ---- Letters -------------------------------------------------------

        /// <summary>Has the host speak one UTF-16 character; does not wait for the host.</summary>
        /// <param name="character">The character.</param>
        /// <param name="value">Passed to the host unchanged.</param>
        /// <exception cref="LumeralException">The host is absent or busy, or the request could not be posted.</exception>
        /// <remarks>The letter is posted, and the host never says it has read it: the library
        /// makes the next request wait up to 200 ms for the host's window to take it, and a host
        /// busy for longer loses it although this call succeeded. A letter has no synchronous
        /// form.</remarks>
        public static void SpeakLetter(char character, int value = 0)
        {
            LumeralError error;
            if (CallErrors.Transaction(() => NativeMethods.LumeralSpeechUnicodeLetter(character, value), 0, out error) == 0)
                throw CallErrors.Failure("SpeakLetter", error, "the request could not be posted to the host");
        }

        /// <summary>Has the host speak the first character of <paramref name="text"/>, handed
        /// to the library as ANSI in the calling thread's code page.</summary>
        /// <param name="text">A text whose first character is spoken.</param>
        /// <param name="value">Passed to the host unchanged.</param>
        /// <exception cref="ArgumentException"><paramref name="text"/> is null or empty, or its first
        /// character has no form of its own in the thread's code page.</exception>
        /// <exception cref="LumeralException">The host is absent or busy, or the request could not be posted.</exception>
        /// <remarks>Posted as <see cref="SpeakLetter"/> is.</remarks>
        public static void SpeakLetterAnsi(string text, int value = 0)
        {
            CheckLetterText(text);
            byte[] bytes = AnsiText.Encode(FirstCharacter(text));
            LumeralError error;
            if (CallErrors.Transaction(() => NativeMethods.LumeralSpeechAnsiLetter(bytes, value), 0, out error) == 0)
                throw CallErrors.Failure("SpeakLetterAnsi", error, "the request could not be posted to the host");
        }

        /// <summary>Asks the host how it reads <paramref name="character"/>; waits at most the
        /// lock and reply time-outs.</summary>
        /// <param name="character">The character.</param>
        /// <param name="value">Passed to the host unchanged.</param>
        /// <returns>The host's reading.</returns>
        /// <exception cref="LumeralException">The host is absent, busy, late or could not read it.</exception>
        public static string GetLetterReading(char character, int value = 0)
        {
            IntPtr buffer = Marshal.AllocHGlobal(ReadingUnits * 2);
            try
            {
                LumeralError error;
                if (CallErrors.Transaction(() => NativeMethods.GetLumeralUnicodeLetterReading(character, value, buffer,
                                                                                               ReadingUnits),
                                           0, out error) == 0)
                    throw CallErrors.Failure("GetLetterReading", error, "the host gave no reading");
                return Marshal.PtrToStringUni(buffer);
            }
            finally
            {
                Marshal.FreeHGlobal(buffer);
            }
        }

        /// <summary>Asks the host how it reads the first character of <paramref name="text"/>,
        /// passing it and its reading as ANSI in the calling thread's code page (a
        /// character of the reading without a form there comes back as the code page's
        /// default character).</summary>
        /// <param name="text">A text whose first character is read.</param>
        /// <param name="value">Passed to the host unchanged.</param>
        /// <returns>The host's reading.</returns>
        /// <exception cref="ArgumentException"><paramref name="text"/> is null or empty, or its first
        /// character has no form of its own in the thread's code page.</exception>
        /// <exception cref="LumeralException">The host is absent, busy, late or could not read it.</exception>
        public static string GetLetterReadingAnsi(string text, int value = 0)
        {
            CheckLetterText(text);
            byte[] bytes = AnsiText.Encode(FirstCharacter(text));
            int size = ReadingUnits * 2 + 1;
            IntPtr buffer = Marshal.AllocHGlobal(size);
            try
            {
                LumeralError error;
                if (CallErrors.Transaction(() => NativeMethods.GetLumeralAnsiLetterReading(bytes, value, buffer, size), 0,
                                           out error) == 0)
                    throw CallErrors.Failure("GetLetterReadingAnsi", error, "the host gave no reading");
                return AnsiText.Decode(buffer);
            }
            finally
            {
                Marshal.FreeHGlobal(buffer);
            }
        }

        // ---- Host queries --------------------------------------------------

        /// <summary>The host's value of attribute <paramref name="id"/>.</summary>
        /// <param name="id">The host attribute id.</param>
        /// <returns>The host's value.</returns>
        /// <exception cref="LumeralException">The host is absent, busy, silent or answered with a failure.</exception>
        public static int GetHostAttribute(int id)
        {
            LumeralError error;
            int value = CallErrors.Transaction(() => NativeMethods.GetLumeralAttribute(id), -1, out error);
            if ((value == -1 || value == 0) && error != LumeralError.None)
                throw CallErrors.Failure("GetHostAttribute(" + id + ")", error, null);
            return value;
        }

        /// <summary>Asks the host whether its voice is stopped.</summary>
        /// <returns>The host's two answers.</returns>
        /// <exception cref="LumeralException">The host is absent, busy, silent or answered with a failure.</exception>
        public static VoiceStoppedReply IsVoiceStopped()
        {
            LumeralError error;
            int second = 0;
            int answer = CallErrors.Transaction(() => NativeMethods.IsLumeralVoiceStopped(out second), -1, out error);
            if (answer == -1 && error != LumeralError.None)
                throw CallErrors.Failure("IsVoiceStopped", error, null);
            return new VoiceStoppedReply(answer, second);
        }

        /// <summary>The host's status value <paramref name="id"/>. Id 1 is the readiness
        /// test (<see cref="IsReady"/>), answered without asking the host.</summary>
        /// <param name="id">The status id.</param>
        /// <param name="value">Passed to the host.</param>
        /// <returns>The host's value (which may itself be -1).</returns>
        /// <exception cref="LumeralException">The host is absent, busy, silent or answered with a failure.</exception>
        public static int GetStatus(int id, int value = 0)
        {
            LumeralError error;
            int result = CallErrors.Transaction(() => NativeMethods.GetLumeralStatus(id, value), -1, out error);
            if (result == -1 && error != LumeralError.None)
                throw CallErrors.Failure("GetStatus(" + id + ")", error, null);
            return result;
        }

        /// <summary>Sets the host's status value <paramref name="id"/>.</summary>
        /// <param name="id">The status id.</param>
        /// <param name="first">The first value.</param>
        /// <param name="second">The second value.</param>
        /// <returns>The host's answer.</returns>
        /// <exception cref="LumeralException">The host is absent, busy, silent or answered with a failure.</exception>
        public static int SetStatus(int id, int first, int second)
        {
            LumeralError error;
            int result = CallErrors.Transaction(() => NativeMethods.SetLumeralStatus(id, first, second), -1, out error);
            if (result == -1 && error != LumeralError.None)
                throw CallErrors.Failure("SetStatus(" + id + ")", error, null);
            return result;
        }

        // ---- Key assignments -----------------------------------------------

        /// <summary>The key combinations the host assigns to <paramref name="command"/>, in
        /// the host's table order; empty when there are none or no host or key table.</summary>
        /// <param name="command">The host's command id, 0 or more.</param>
        /// <returns>Up to 12 combinations.</returns>
        /// <exception cref="ArgumentOutOfRangeException"><paramref name="command"/> is negative.</exception>
        public static IReadOnlyList<ShortcutKey> GetShortcutKeys(int command)
        {
            if (command < 0) throw new ArgumentOutOfRangeException("command", command, "A command id is 0 or more.");
            LibraryLoader.EnsureLoaded();
            var keys = new List<ShortcutKey>();
            ushort modifier, key;
            int count = NativeMethods.GetLumeralShortcutKey((uint)command, out modifier, out key, 0);
            // Each call reads the table again; a table that shrinks meanwhile ends the list early.
            for (int index = 0; index < count; index++)
            {
                if (index > 0 && index >= NativeMethods.GetLumeralShortcutKey((uint)command, out modifier, out key, index))
                    break;
                keys.Add(new ShortcutKey(modifier, key));
            }
            return keys.AsReadOnly();
        }

        // ---- Subscription --------------------------------------------------

        /// <summary>Subscribes to the host's event messages; the values are the host's business.</summary>
        /// <param name="first">Reaches the host as the message's lParam.</param>
        /// <param name="second">Reaches the host as the message's wParam.</param>
        /// <returns>False when the host is absent or the message could not be queued.</returns>
        public static bool TrySubscribe(int first, int second)
        {
            LibraryLoader.EnsureLoaded();
            return NativeMethods.RegisterEventMessage(first, second) != 0;
        }

        /// <summary>Cancels a subscription made with <see cref="TrySubscribe"/>.</summary>
        /// <param name="first">Reaches the host as the message's lParam.</param>
        /// <param name="second">Reaches the host as the message's wParam.</param>
        /// <returns>False when the host is absent or the message could not be queued.</returns>
        public static bool TryUnsubscribe(int first, int second)
        {
            LibraryLoader.EnsureLoaded();
            return NativeMethods.UnregisterEventMessage(first, second) != 0;
        }

        /// <summary>The library's command entry point: it accepts two values and does nothing.</summary>
        /// <param name="first">Ignored.</param>
        /// <param name="second">Ignored.</param>
        public static void Command(int first, int second)
        {
            LibraryLoader.EnsureLoaded();
            NativeMethods.LumeralCommand(first, second);
        }

        // ---- Library attributes (per process, not saved) ---------------------

        /// <summary>Milliseconds of pause per space in pause insertion, 0 to 10000 (default 20).</summary>
        /// <exception cref="ArgumentOutOfRangeException">Set outside 0 to 10000.</exception>
        public static int PauseUnitMs
        {
            get { return GetLibraryAttribute(AttributePauseUnit); }
            set { SetLibraryAttribute(AttributePauseUnit, value, 10000, "PauseUnitMs"); }
        }

        /// <summary>How long the library waits for the host's answers, 0 to 65535 ms (default 3500).</summary>
        /// <exception cref="ArgumentOutOfRangeException">Set outside 0 to 65535.</exception>
        public static int ReplyTimeoutMs
        {
            get { return GetLibraryAttribute(AttributeReplyTimeout); }
            set { SetLibraryAttribute(AttributeReplyTimeout, value, 65535, "ReplyTimeoutMs"); }
        }

        /// <summary>How long the library waits for the shared locks, 0 to 65535 ms (default 2500).</summary>
        /// <exception cref="ArgumentOutOfRangeException">Set outside 0 to 65535.</exception>
        public static int LockTimeoutMs
        {
            get { return GetLibraryAttribute(AttributeLockTimeout); }
            set { SetLibraryAttribute(AttributeLockTimeout, value, 65535, "LockTimeoutMs"); }
        }

        // ---- Steps ---------------------------------------------------------

        private static int GetLibraryAttribute(int id)
        {
            LibraryLoader.EnsureLoaded();
            return NativeMethods.GetLMDllAttributeInt(id);
        }

        private static void SetLibraryAttribute(int id, int value, int maximum, string name)
        {
            if (value < 0 || value > maximum)
                throw new ArgumentOutOfRangeException(name, value, name + " is 0 to " + maximum + ".");
            LibraryLoader.EnsureLoaded();
            NativeMethods.SetLMDllAttributeInt(id, value);
        }

        // Fills the request around the pinned text and hands it to the library.
        private static int SendSpeech(object text, int length, SpeechOptions options, SpeechFlags extra,
                                      IntPtr notifyEvent, out LumeralError error)
        {
            options = options ?? new SpeechOptions();
            GCHandle pinned = GCHandle.Alloc(text, GCHandleType.Pinned);
            try
            {
                var request = new SpeechRequest
                {
                    Version = 1,
                    SpeechParam1 = options.Param1,
                    SpeechParam2 = options.Param2,
                    SpeechParam3 = options.Param3,
                    Flags = (uint)(options.Flags() | extra),
                    NotifyEvent = notifyEvent,
                    IsAnsi = text is byte[] ? 1 : 0,
                    Length = (uint)length,
                    Text = pinned.AddrOfPinnedObject(),
                };
                return CallErrors.Transaction(() => NativeMethods.LumeralSpeech(ref request), 0, out error);
            }
            finally
            {
                pinned.Free();
            }
        }

        private static LumeralException SpeechFailure(string call, LumeralError error)
        {
            return CallErrors.Failure(call, error, "the host did not acknowledge the synchronous request within the reply time-out");
        }

        private static void CheckText(string text)
        {
            if (text == null) throw new ArgumentNullException("text");
            if (text.IndexOf('\0') >= 0)
                throw new ArgumentException("The text holds a NUL character, where the library would end it.", "text");
        }

        private static void CheckLetterText(string text)
        {
            if (string.IsNullOrEmpty(text))
                throw new ArgumentException("A letter call needs a text of at least one character.", "text");
        }

        // The library reads only the first character, so only it must convert.
        private static string FirstCharacter(string text)
        {
            return text.Substring(0, char.IsSurrogatePair(text, 0) ? 2 : 1);
        }
    }
}
