using System;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using LMRManip.Testing.Support;

namespace LMRManip.Tests
{
    public static class ExceptionTests
    {
        // Crossing an application domain or a remoting boundary serializes an
        // exception; what the binding adds must come through.
        private static T RoundTrip<T>(T exception)
        {
            var formatter = new BinaryFormatter();
            using (var stream = new MemoryStream())
            {
                formatter.Serialize(stream, exception);
                stream.Position = 0;
                return (T)formatter.Deserialize(stream);
            }
        }

        private static bool RuntimeSerializesDllNotFound()
        {
            try
            {
                RoundTrip(new DllNotFoundException("probe"));
                return true;
            }
            catch (SerializationException)
            {
                return false;
            }
            catch (PlatformNotSupportedException)
            {
                return false;
            }
        }

        [Test]
        public static void ExceptionsKeepTheirFieldsThroughSerialization()
        {
            var failure = RoundTrip(new LumeralException("GetStatus(2)", LumeralError.Busy, "held"));
            Check.Equal(LumeralError.Busy, failure.Error, "code");
            Check.Equal("Busy", failure.ErrorName, "code's name");
            Check.Contains("GetStatus(2) failed: held", failure.Message, "message");

            // .NET Core 2.0 serializes no DllNotFoundException (the base type is
            // not marked serializable there); 2.1 and later do.
            if (!RuntimeSerializesDllNotFound())
            {
                Console.WriteLine("  (this runtime serializes no DllNotFoundException: LibraryLoadException not checked)");
                return;
            }
            var load = RoundTrip(new LibraryLoadException("not loaded", new[] { @"C:\a\LMRManip.dll", @"C:\b\LMRManip.dll" },
                                                          new[] { @"C:\b\LMRManip.dll" }));
            Check.Equal("not loaded", load.Message, "message");
            Check.Equal(2, load.SearchedPaths.Count, "paths looked at");
            Check.Equal(@"C:\b\LMRManip.dll", load.SearchedPaths[1], "second path");
            Check.Equal(@"C:\b\LMRManip.dll", load.WrongWidthPaths[0], "wrong-width path");
        }
    }
}
