using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Linq;
using System.Reflection;

namespace LMRManip.Testing.Support
{
    /// <summary>Marks a test: a public static method with no parameters, returning nothing or a Task.</summary>
    [AttributeUsage(AttributeTargets.Method)]
    public sealed class TestAttribute : Attribute
    {
    }

    /// <summary>A failed check.</summary>
    public sealed class CheckFailed : Exception
    {
        public CheckFailed(string message) : base(message)
        {
        }
    }

    /// <summary>The checks a test makes; each throws <see cref="CheckFailed"/>.</summary>
    public static class Check
    {
        public static void Equal<T>(T expected, T actual, string what)
        {
            if (!EqualityComparer<T>.Default.Equals(expected, actual))
                throw new CheckFailed(what + ": expected <" + expected + ">, got <" + actual + ">");
        }

        public static void True(bool condition, string what)
        {
            if (!condition) throw new CheckFailed(what);
        }

        public static void Contains(string part, string whole, string what)
        {
            if (whole == null || whole.IndexOf(part, StringComparison.Ordinal) < 0)
                throw new CheckFailed(what + ": <" + part + "> not in <" + whole + ">");
        }

        public static T Throws<T>(Action action, string what) where T : Exception
        {
            try
            {
                action();
            }
            catch (T e)
            {
                return e;
            }
            catch (Exception e)
            {
                throw new CheckFailed(what + ": expected " + typeof(T).Name + ", got " + e.GetType().Name + ": " + e.Message);
            }
            throw new CheckFailed(what + ": expected " + typeof(T).Name + ", nothing was thrown");
        }

        public static void Error(LumeralError expected, Action action, string what)
        {
            Equal(expected, Throws<LumeralException>(action, what).Error, what);
        }
    }

    /// <summary>Runs every [Test] of this assembly whose "Class.Method" name starts with
    /// one of the given prefixes (all without any), and ends with the counts.</summary>
    public static class TestRunner
    {
        public static int Run(Assembly assembly, string[] prefixes)
        {
            var tests = assembly.GetTypes()
                .SelectMany(t => t.GetMethods(BindingFlags.Public | BindingFlags.Static))
                .Where(m => m.GetCustomAttributes(typeof(TestAttribute), false).Length > 0)
                .Select(m => new { Name = m.DeclaringType.Name + "." + m.Name, Method = m })
                .Where(t => prefixes.Length == 0 || prefixes.Any(p => t.Name.StartsWith(p, StringComparison.Ordinal)))
                .OrderBy(t => t.Name, StringComparer.Ordinal)
                .ToList();
            int passed = 0, failed = 0;
            foreach (var test in tests)
            {
                var clock = Stopwatch.StartNew();
                try
                {
                    // An async test is waited for; its failure comes out of the wait.
                    var task = test.Method.Invoke(null, null) as System.Threading.Tasks.Task;
                    if (task != null) task.GetAwaiter().GetResult();
                    passed++;
                    Console.WriteLine("PASS " + test.Name + " (" + clock.ElapsedMilliseconds + " ms)");
                }
                catch (Exception e)
                {
                    failed++;
                    Exception cause = e is TargetInvocationException ? e.InnerException : e;
                    Console.WriteLine("FAIL " + test.Name + ": " + (cause is CheckFailed ? cause.Message : cause.ToString()));
                }
            }
            Console.WriteLine(passed + " passed, " + failed + " failed");
            return failed == 0 && tests.Count > 0 ? 0 : 1;
        }
    }
}
