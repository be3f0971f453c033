internal static class Program
{
    private static int Main()
    {
        return LMRManip.Lumeral.IsAlive ? 0 : 1;
    }
}
