internal static class Program
{
    // GreeterApp.exe LMRHOST
    private static int Main(string[] args)
    {
        return SpeechCheck.Run(args[0], "Greetings, reader", () => Greeter.Greet("reader"));
    }
}
