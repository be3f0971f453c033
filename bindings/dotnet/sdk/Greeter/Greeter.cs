using LMRManip;

public static class Greeter
{
    public static void Greet(string name)
    {
        Lumeral.Speak("Greetings, " + name);
    }
}
