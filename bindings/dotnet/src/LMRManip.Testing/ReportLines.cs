using System.IO;
using System.Text;

namespace LMRManip.Testing
{
    /// <summary>The host's output split into lines as the C helper splits it, so that
    /// both give a report the same index: at '\n', with one '\r' before it dropped
    /// (StreamReader.ReadLine would also end a line at a lone '\r'); an empty line is
    /// a line, and the text after the last '\n' one unless empty.</summary>
    internal static class ReportLines
    {
        /// <summary>The next line, null at the end; <paramref name="pending"/> is a buffer
        /// the caller keeps for the next call.</summary>
        internal static string Next(TextReader reader, StringBuilder pending)
        {
            pending.Clear();
            int c;
            while ((c = reader.Read()) >= 0 && c != '\n') pending.Append((char)c);
            if (c < 0 && pending.Length == 0) return null;
            if (pending.Length > 0 && pending[pending.Length - 1] == '\r') pending.Length--;
            return pending.ToString();
        }
    }
}
