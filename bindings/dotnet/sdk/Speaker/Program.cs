using LMRManip;

internal static class Program
{
    // Program.exe LMRHOST
    private static int Main(string[] args)
    {
        return SpeechCheck.Run(args[0], "Spoken from an SDK project", () => Lumeral.Speak("Spoken from an SDK project"));
    }
}
