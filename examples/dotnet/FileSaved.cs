// An application that tells its user, through the host, that it has saved
// their file. Its speech test is FileSavedSpeechTest.cs.
//   FileSaved.exe [FILE]      (default: note.txt)
//   mcs -nostdlib -noconfig -r:netstandard.dll -r:LMRManip.Net.dll FileSaved.cs
//   (see docs/dotnet.md, "Without the .NET SDK"), or a project with the LMRManip package
using System;
using System.IO;
using LMRManip;

public static class FileSaved
{
    /// <summary>Saves a note to <paramref name="path"/> and says so; false when it could not save.</summary>
    public static bool Save(string path)
    {
        try
        {
            File.WriteAllText(path, "A note.\n");
        }
        catch (IOException)
        {
            return false;
        }
        catch (UnauthorizedAccessException)
        {
            return false;
        }
        // Without a host there is no one to tell; the file is saved all the same.
        if (Lumeral.IsAlive) Lumeral.TrySpeak("File saved");
        return true;
    }

    private static int Main(string[] args)
    {
        string path = args.Length > 0 ? args[0] : "note.txt";
        if (!Save(path))
        {
            Console.WriteLine("cannot save " + path);
            return 1;
        }
        Console.WriteLine("saved " + path);
        return 0;
    }
}
