using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;

namespace LMRManip.Testing
{
    /// <summary>Reads one JSON value: objects become dictionaries, arrays lists,
    /// numbers long (or double), and null null. Enough for the host's reports.</summary>
    internal sealed class Json
    {
        // A value inside more containers than this (the report's own object counting)
        // makes the line unreadable, as in the C helper: the host nests far less, and
        // a bound keeps a hostile line from using up the stack.
        private const int MostDepth = 9;

        private readonly string text;
        private int at;

        private Json(string text)
        {
            this.text = text;
        }

        internal static object Parse(string text)
        {
            var json = new Json(text);
            object value = json.Value(0);
            json.SkipBlanks();
            if (json.at != text.Length) throw json.Error("text after the value");
            return value;
        }

        internal static Dictionary<string, object> ParseObject(string text)
        {
            var value = Parse(text) as Dictionary<string, object>;
            if (value == null) throw new FormatException("not a JSON object: " + text);
            return value;
        }

        private object Value(int depth)
        {
            if (depth > MostDepth) throw Error("nested too deep");
            SkipBlanks();
            if (at >= text.Length) throw Error("end of text");
            char c = text[at];
            if (c == '{') return Object(depth);
            if (c == '[') return Array(depth);
            if (c == '"') return String();
            if (Word("null")) return null;
            if (Word("true")) return true;
            if (Word("false")) return false;
            return Number();
        }

        private Dictionary<string, object> Object(int depth)
        {
            var members = new Dictionary<string, object>();
            at++;
            SkipBlanks();
            if (Take('}')) return members;
            do
            {
                SkipBlanks();
                string name = String();
                SkipBlanks();
                Expect(':');
                members[name] = Value(depth + 1);
                SkipBlanks();
            } while (Take(','));
            Expect('}');
            return members;
        }

        private List<object> Array(int depth)
        {
            var items = new List<object>();
            at++;
            SkipBlanks();
            if (Take(']')) return items;
            do
            {
                items.Add(Value(depth + 1));
                SkipBlanks();
            } while (Take(','));
            Expect(']');
            return items;
        }

        private string String()
        {
            Expect('"');
            var result = new StringBuilder();
            while (at < text.Length && text[at] != '"')
            {
                char c = text[at++];
                if (c != '\\')
                {
                    result.Append(c);
                    continue;
                }
                if (at >= text.Length) break;
                char e = text[at++];
                switch (e)
                {
                    case 'n': result.Append('\n'); break;
                    case 't': result.Append('\t'); break;
                    case 'r': result.Append('\r'); break;
                    case 'b': result.Append('\b'); break;
                    case 'f': result.Append('\f'); break;
                    case 'u':
                        if (at + 4 > text.Length) throw Error("short \\u escape");
                        result.Append((char)int.Parse(text.Substring(at, 4), NumberStyles.HexNumber));
                        at += 4;
                        break;
                    default: result.Append(e); break;
                }
            }
            Expect('"');
            return result.ToString();
        }

        private object Number()
        {
            int start = at;
            while (at < text.Length && "+-0123456789.eE".IndexOf(text[at]) >= 0) at++;
            string word = text.Substring(start, at - start);
            long whole;
            if (long.TryParse(word, NumberStyles.AllowLeadingSign, CultureInfo.InvariantCulture, out whole)) return whole;
            double real;
            if (double.TryParse(word, NumberStyles.Float, CultureInfo.InvariantCulture, out real)) return real;
            throw Error("bad value");
        }

        private bool Word(string word)
        {
            if (string.CompareOrdinal(text, at, word, 0, word.Length) != 0) return false;
            at += word.Length;
            return true;
        }

        private bool Take(char c)
        {
            if (at < text.Length && text[at] == c)
            {
                at++;
                return true;
            }
            return false;
        }

        private void Expect(char c)
        {
            if (!Take(c)) throw Error("expected '" + c + "'");
        }

        private void SkipBlanks()
        {
            while (at < text.Length && char.IsWhiteSpace(text[at])) at++;
        }

        private FormatException Error(string what)
        {
            return new FormatException(what + " at " + at + " in " + text);
        }
    }
}
