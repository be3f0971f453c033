using System;
using System.Collections.Generic;
using System.Linq;
using System.Runtime.InteropServices;
using System.Runtime.Serialization;

namespace LMRManip
{
    /// <summary>
    /// LMRManip.dll of this process's width could not be loaded: it is missing,
    /// or only a DLL of the other width was found. Derives from
    /// <see cref="DllNotFoundException"/>, so existing handlers still catch it.
    /// </summary>
    [Serializable]
    public class LibraryLoadException : DllNotFoundException
    {
        /// <summary>Creates the exception with the places looked in.</summary>
        /// <param name="message">The full explanation.</param>
        /// <param name="searched">Every path looked at, in order.</param>
        /// <param name="wrongWidth">The DLLs found but of the other width.</param>
        public LibraryLoadException(string message, IList<string> searched, IList<string> wrongWidth)
            : base(message)
        {
            SearchedPaths = new List<string>(searched).AsReadOnly();
            WrongWidthPaths = new List<string>(wrongWidth).AsReadOnly();
        }

        /// <summary>Restores a serialized exception, its paths included.</summary>
        /// <param name="info">The serialized data.</param>
        /// <param name="context">Where it comes from.</param>
        protected LibraryLoadException(SerializationInfo info, StreamingContext context)
            : base(info, context)
        {
            SearchedPaths = ((string[])info.GetValue("SearchedPaths", typeof(string[]))).ToList().AsReadOnly();
            WrongWidthPaths = ((string[])info.GetValue("WrongWidthPaths", typeof(string[]))).ToList().AsReadOnly();
        }

        /// <summary>Serializes the exception, its paths included.</summary>
        /// <param name="info">The data to fill.</param>
        /// <param name="context">Where it goes.</param>
        public override void GetObjectData(SerializationInfo info, StreamingContext context)
        {
            base.GetObjectData(info, context);
            info.AddValue("SearchedPaths", SearchedPaths.ToArray());
            info.AddValue("WrongWidthPaths", WrongWidthPaths.ToArray());
        }

        /// <summary>Every path looked at, in order.</summary>
        public IReadOnlyList<string> SearchedPaths { get; private set; }

        /// <summary>The LMRManip.dll files that were found but are of the other width.</summary>
        public IReadOnlyList<string> WrongWidthPaths { get; private set; }
    }
}
