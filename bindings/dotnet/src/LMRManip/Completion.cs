using System.Threading;
using System.Threading.Tasks;

namespace LMRManip
{
    /// <summary>Turns the completion event the library sets into a task, and frees the
    /// event once it has been set (the library needs it valid until then).</summary>
    internal sealed class Completion
    {
        private readonly ManualResetEvent finished;
        private readonly TaskCompletionSource<bool> source =
            new TaskCompletionSource<bool>(TaskCreationOptions.RunContinuationsAsynchronously);
        private RegisteredWaitHandle registration;

        private Completion(ManualResetEvent finished)
        {
            this.finished = finished;
        }

        internal static Task When(ManualResetEvent finished)
        {
            var completion = new Completion(finished);
            lock (completion)
            {
                // The library sets the event at the latest 60 s after the host's
                // acknowledgement, so this wait is bounded by the library.
                completion.registration = ThreadPool.RegisterWaitForSingleObject(
                    finished, Signalled, completion, Timeout.Infinite, true);
            }
            return completion.source.Task;
        }

        private static void Signalled(object state, bool timedOut)
        {
            var completion = (Completion)state;
            lock (completion)
            {
                completion.registration.Unregister(null);
                completion.finished.Dispose();
            }
            completion.source.TrySetResult(true);
        }
    }
}
