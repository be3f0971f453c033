// A stand-in for examples/dotnet/FileSaved.cs that saves the file but says
// something else: the example's speech test, run against it, must fail and
// say what was missing.
using System.IO;
using LMRManip;

public static class FileSaved
{
    public static bool Save(string path)
    {
        File.WriteAllText(path, "A note.\n");
        if (Lumeral.IsAlive) Lumeral.TrySpeak("Document stored");
        return true;
    }
}
