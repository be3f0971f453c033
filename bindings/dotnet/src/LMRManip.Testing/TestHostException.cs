using System;

namespace LMRManip.Testing
{
    /// <summary>A <see cref="TestHost"/> call failed; <see cref="Result"/> says why and
    /// the message names the cause (the host's own words for a refused script line).</summary>
    [Serializable]
    public class TestHostException : Exception
    {
        /// <summary>Creates the exception.</summary>
        /// <param name="result">Why the call failed.</param>
        /// <param name="message">What happened.</param>
        public TestHostException(TestHostResult result, string message) : base(message)
        {
            Result = result;
        }

        /// <summary>Why the call failed.</summary>
        public TestHostResult Result { get; private set; }
    }
}
