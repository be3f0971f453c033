using System;
using System.Runtime.InteropServices;
using System.Text;

namespace LMRManip.Testing.Support
{
    /// <summary>
    /// Makes the loaded LMRManip.dll's PostMessageA fail, as a full message
    /// queue would: its import slot is pointed at a function that refuses, and
    /// put back on Dispose. The stand-in host has no way to refuse a posted
    /// message.
    /// </summary>
    public sealed class PostRefusal : IDisposable
    {
        private const uint PageReadWrite = 0x04;

        [UnmanagedFunctionPointer(CallingConvention.Winapi)]
        private delegate int PostMessageFunction(IntPtr window, uint message, UIntPtr wParam, IntPtr lParam);

        [DllImport("kernel32.dll", CharSet = CharSet.Unicode, ExactSpelling = true)]
        private static extern IntPtr GetModuleHandleW(string name);

        [DllImport("kernel32.dll", ExactSpelling = true)]
        private static extern bool VirtualProtect(IntPtr address, UIntPtr size, uint protect, out uint oldProtect);

        private readonly IntPtr slot;
        private readonly IntPtr original;
        // Kept alive as long as the slot points at it.
        private readonly PostMessageFunction refuse;

        /// <summary>How many posts were refused so far.</summary>
        public int Refused { get; private set; }

        public PostRefusal(string dllName)
        {
            IntPtr module = GetModuleHandleW(dllName);
            if (module == IntPtr.Zero) throw new InvalidOperationException(dllName + " is not loaded");
            slot = ImportSlot(module, "user32.dll", "PostMessageA");
            original = Marshal.ReadIntPtr(slot);
            refuse = (window, message, wParam, lParam) => { Refused++; return 0; };
            WriteSlot(Marshal.GetFunctionPointerForDelegate(refuse));
        }

        public void Dispose()
        {
            WriteSlot(original);
            GC.KeepAlive(refuse);
        }

        private void WriteSlot(IntPtr value)
        {
            uint old;
            if (!VirtualProtect(slot, (UIntPtr)IntPtr.Size, PageReadWrite, out old))
                throw new InvalidOperationException("VirtualProtect failed");
            Marshal.WriteIntPtr(slot, value);
            VirtualProtect(slot, (UIntPtr)IntPtr.Size, old, out old);
        }

        // The address of the import slot of dll!name in the module at `module`.
        private static IntPtr ImportSlot(IntPtr module, string dll, string name)
        {
            IntPtr header = At(module, Marshal.ReadInt32(module, 0x3c));
            int importsRva = Marshal.ReadInt32(header, 24 + (IntPtr.Size == 8 ? 120 : 104));
            for (IntPtr descriptor = At(module, importsRva); Marshal.ReadInt32(descriptor, 12) != 0;
                 descriptor = At(descriptor, 20))
            {
                if (!string.Equals(Name(At(module, Marshal.ReadInt32(descriptor, 12))), dll,
                                   StringComparison.OrdinalIgnoreCase))
                    continue;
                IntPtr names = At(module, Marshal.ReadInt32(descriptor));
                IntPtr slots = At(module, Marshal.ReadInt32(descriptor, 16));
                for (int i = 0; ; i++)
                {
                    long entry = IntPtr.Size == 8 ? Marshal.ReadInt64(names, i * 8) : (uint)Marshal.ReadInt32(names, i * 4);
                    if (entry == 0) break;
                    bool byOrdinal = IntPtr.Size == 8 ? entry < 0 : entry >= 0x80000000L;
                    if (!byOrdinal && Name(At(module, (int)entry + 2)) == name) return At(slots, i * IntPtr.Size);
                }
            }
            throw new InvalidOperationException(dll + "!" + name + " is not imported");
        }

        private static IntPtr At(IntPtr address, int offset)
        {
            return new IntPtr(address.ToInt64() + offset);
        }

        private static string Name(IntPtr address)
        {
            var name = new StringBuilder();
            for (int i = 0; ; i++)
            {
                byte b = Marshal.ReadByte(address, i);
                if (b == 0) return name.ToString();
                name.Append((char)b);
            }
        }
    }
}
