using System;
using LMRManip.Testing.Support;

namespace LMRManip.Tests
{
    public static class KeyTests
    {
        [Test]
        public static void ShortcutKeysComeInTableOrder()
        {
            Check.Equal(0, Lumeral.GetShortcutKeys(18000).Count, "no host: no keys");
            // Positions 0 and 2 carry the modifier codes 0 and 2; list 1, record 4 is command 18305.
            using (Fixture.Host("keytable version 3", "key 0 65 18000", "key 2 66 18000",
                                                   "key 15 67 18000", "assign 1 4 18305 4 68"))
            {
                var keys = Lumeral.GetShortcutKeys(18000);
                Check.Equal(3, keys.Count, "three combinations");
                Check.Equal(new ShortcutKey(0, 65), keys[0], "first");
                Check.Equal(new ShortcutKey(2, 66), keys[1], "second");
                Check.Equal(new ShortcutKey(1024, 67), keys[2], "third, a version 3 position");
                var listed = Lumeral.GetShortcutKeys(18305);
                Check.Equal(1, listed.Count, "one listed combination");
                Check.Equal(new ShortcutKey(4, 68), listed[0], "listed");
                Check.Equal(0, Lumeral.GetShortcutKeys(17999).Count, "unassigned command");
            }
            Check.Throws<ArgumentOutOfRangeException>(() => Lumeral.GetShortcutKeys(-1), "negative command");
        }

        [Test]
        public static void HostWithoutKeyTableHasNoKeys()
        {
            using (HostProcess host = Fixture.Host())
            {
                Check.Equal(0, Lumeral.GetShortcutKeys(18000).Count, "no table published yet");
                host.Apply("keytable version 2");
                host.Apply("key 0 65 18000");
                Check.Equal(1, Lumeral.GetShortcutKeys(18000).Count, "the table once published");
            }
        }
    }
}
