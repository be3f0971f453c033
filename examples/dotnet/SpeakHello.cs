// Speaks a greeting through the running host, waits until it has been
// spoken, and shows which keys the host assigns to a command.
//   mcs -nostdlib -noconfig -r:netstandard.dll -r:LMRManip.Net.dll SpeakHello.cs
//   (see docs/dotnet.md, "Without the .NET SDK"), or a project with the LMRManip package
using System;
using LMRManip;

internal static class SpeakHello
{
    private static int Main(string[] args)
    {
        string text = args.Length > 0 ? string.Join(" ", args) : "Hello from .NET.";
        if (!Lumeral.IsAlive)
        {
            Console.Error.WriteLine("The host is not running: start it (or lmrhost.exe) first.");
            return 1;
        }
        try
        {
            Lumeral.SpeakToEndAsync(text, new SpeechOptions { InsertPauses = true }).Wait();
            Console.WriteLine("Spoken: " + text);
            foreach (ShortcutKey key in Lumeral.GetShortcutKeys(18000))
                Console.WriteLine("Command 18000 is on modifier " + key.Modifier + ", key " + key.Key);
            Lumeral.SpeakLetter('A');
            Console.WriteLine("The host reads 'A' as: " + Lumeral.GetLetterReading('A'));
            return 0;
        }
        catch (LumeralException e)
        {
            Console.Error.WriteLine(e.Message + " [" + e.ErrorName + "]");
            return 2;
        }
    }
}
