using System;
using System.Runtime.Serialization;

namespace LMRManip
{
    /// <summary>
    /// A call to the host failed. <see cref="Error"/> is the code the library
    /// set for this call, or <see cref="LumeralError.None"/> for the failures the
    /// library reports without a code (a synchronous speech request the host did
    /// not acknowledge, a letter whose message could not be posted).
    /// </summary>
    [Serializable]
    public class LumeralException : Exception
    {
        /// <summary>Creates the exception for a failed call.</summary>
        /// <param name="call">What was asked, for the message.</param>
        /// <param name="error">The code the library set.</param>
        /// <param name="detail">What the failure means, for the message.</param>
        public LumeralException(string call, LumeralError error, string detail)
            : base(call + " failed: " + detail + (error == LumeralError.None
                   ? "" : " (" + error + ", last error " + (int)error + ")"))
        {
            Error = error;
        }

        /// <summary>Restores a serialized exception, its code included.</summary>
        /// <param name="info">The serialized data.</param>
        /// <param name="context">Where it comes from.</param>
        protected LumeralException(SerializationInfo info, StreamingContext context)
            : base(info, context)
        {
            Error = (LumeralError)info.GetInt32("Error");
        }

        /// <summary>Serializes the exception, its code included.</summary>
        /// <param name="info">The data to fill.</param>
        /// <param name="context">Where it goes.</param>
        public override void GetObjectData(SerializationInfo info, StreamingContext context)
        {
            base.GetObjectData(info, context);
            info.AddValue("Error", (int)Error);
        }

        /// <summary>The last-error code of the failure.</summary>
        public LumeralError Error { get; private set; }

        /// <summary>The code's name, such as <c>HostNotFound</c>.</summary>
        public string ErrorName { get { return Error.ToString(); } }

        /// <summary>The code as the library reports it.</summary>
        public int NativeCode { get { return (int)Error; } }
    }
}
