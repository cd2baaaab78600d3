// Test helper: seeds a registry tree under HKEY_CURRENT_USER and dumps trees byte for byte,
// on the raw W API so that it shares no code with the program under test.
//   regcheck seed KEY    the sample settings tree (nested keys, every value type, empty data)
//   regcheck mkkey KEY   an empty key
//   regcheck dump KEY    "absent", or every key and value: type, length and bytes in hex
//   regcheck show KEY    the same, with text and numbers shown readably (for the demo)
// Output is UTF-8 with LF line ends.
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The first conversion call only returns the byte count and the second fills the buffer.
// WideCharToMultiByte treats a source length of 0 as an error, hence the early return. Since the
// length is passed explicitly, no terminator is added and inner NULs are kept.
std::string Utf8(const std::wstring& w) {
    if (w.empty()) return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr,
                                      0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &out[0], n, nullptr,
                        nullptr);
    return out;
}

// The data holds the bytes exactly as the registry has them, including a text's terminator if
// there is one, so a missing terminator shows up as a shorter length.
struct Value {
    std::wstring name;
    DWORD type;
    std::vector<BYTE> data;
};

// Gives the UTF-16 bytes of a string. L"10" becomes 6 bytes, 31 00 30 00 00 00, and L"" still
// becomes 2, which differs from a value with {} that has none. Pass false when the string already
// carries its own terminators.
std::vector<BYTE> Text(const std::wstring& s, bool terminated = true) {
    const BYTE* p = reinterpret_cast<const BYTE*>(s.c_str());
    return std::vector<BYTE>(p, p + (s.size() + (terminated ? 1 : 0)) * sizeof(wchar_t));
}

// The path is relative to the root given on the command line, and an empty path means the root
// itself.
struct Key {
    std::wstring path;
    std::vector<Value> values;
};

// Parents need no entry of their own: RegCreateKeyExW makes the missing levels, so
// Others\Types\Deep and Deeper come into being with the key below them.
std::vector<Key> SampleTree() {
    // The explicit length is needed because the plain constructor would stop at the first NUL,
    // after "a". The 5 units are two strings, each with its NUL, and the NUL that ends the list:
    // 10 bytes.
    const std::wstring multi(L"a\0\u8868\0\0", 5);
    return {
        {L"",
         {{L"", REG_SZ, Text(L"UlvoChanger")},
          {L"Ver", REG_SZ, Text(L"1.22")},
          {L"Empty", REG_SZ, {}},
          {L"\u540d\u524d", REG_SZ, Text(L"\u58c1\u7d19")}}},
        {L"Standard",
         {{L"Interval", REG_SZ, Text(L"10")},
          {L"BmpPath", REG_SZ, Text(L"C:\\\u58c1\u7d19;D:\\Pictures;")}}},
        {L"Others", {{L"Process", REG_SZ, Text(L"")}}},
        {L"Others\\Types",
         {{L"", REG_BINARY, {}},
          {L"none", REG_NONE, {}},
          {L"none1", REG_NONE, {0xAB}},
          {L"bin", REG_BINARY, {0, 1, 0xFE, 0xFF}},
          {L"binempty", REG_BINARY, {}},
          {L"dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
          {L"qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
          {L"multi", REG_MULTI_SZ, Text(multi, false)},
          {L"multiempty", REG_MULTI_SZ, {}},
          {L"expand", REG_EXPAND_SZ, Text(L"%TEMP%\\KYRCTEMP")},
          {L"odd", 0x1234, {9, 8, 7}},
          {L"oddempty", 0x1234, {}}}},
        {L"Others\\Types\\Deep\\Deeper\\\u5e95", {{L"", REG_SZ, Text(L"\u5e95")}}},
        {L"EmptyKey", {}},
    };
}

// An empty side adds no backslash, so the root joined with "" stays the root and a first-level
// subkey is just its name.
std::wstring Join(const std::wstring& a, const std::wstring& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + L"\\" + b;
}

// Returns the exit code, so callers can report and leave in one statement. The message goes to
// stderr, which keeps it out of the dump.
int Fail(const char* what, LONG rc) {
    std::fprintf(stderr, "regcheck: %s failed (%ld)\n", what, static_cast<long>(rc));
    return 2;
}

// An existing key is opened with its contents left alone. On 0 the caller owns the handle and must
// close it.
int Create(const std::wstring& path, HKEY* key) {
    const LONG rc = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, key, nullptr);
    return rc == ERROR_SUCCESS ? 0 : Fail("RegCreateKeyExW", rc);
}

// Writes over whatever is there: values and keys outside the sample stay. The first failure ends
// the run and leaves the keys written before it in place.
int Seed(const std::wstring& root) {
    for (const auto& k : SampleTree()) {
        HKEY key = nullptr;
        if (int rc = Create(Join(root, k.path), &key)) return rc;
        for (const auto& v : k.values) {
            // Empty data is passed as null with size 0, which stores a value of the given type
            // with no bytes at all.
            const LONG rc = RegSetValueExW(key, v.name.c_str(), 0, v.type,
                                           v.data.empty() ? nullptr : v.data.data(),
                                           static_cast<DWORD>(v.data.size()));
            if (rc != ERROR_SUCCESS) {
                RegCloseKey(key);
                return Fail("RegSetValueExW", rc);
            }
        }
        RegCloseKey(key);
    }
    return 0;
}

// Returns null for a type without a name here, such as the sample's 0x1234, and the caller then
// prints the number.
const char* TypeName(DWORD type) {
    switch (type) {
    case REG_NONE: return "REG_NONE";
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    case REG_QWORD: return "REG_QWORD";
    default: return nullptr;
    }
}

void PrintReadable(const Value& v) {
    const char* type = TypeName(v.type);
    if (type) {
        std::printf("%s", type);
    } else {
        std::printf("type 0x%lx", static_cast<unsigned long>(v.type));
    }
    // Text with an odd byte count cannot be whole UTF-16 units and falls through to hex. Empty
    // data falls through to "(no data)", while a lone terminator passes and prints as "".
    if ((v.type == REG_SZ || v.type == REG_EXPAND_SZ || v.type == REG_MULTI_SZ) &&
        v.data.size() % 2 == 0 && !v.data.empty()) {
        // Trailing NULs are dropped before the inner ones become bars, so the sample's multi value
        // shows two strings with one bar between them and none at the end.
        std::wstring text(reinterpret_cast<const wchar_t*>(v.data.data()), v.data.size() / 2);
        while (!text.empty() && text.back() == L'\0') text.pop_back();
        std::replace(text.begin(), text.end(), L'\0', L'|');
        std::printf(" \"%s\"", Utf8(text).c_str());
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        // Copying avoids reading a DWORD through a byte pointer. The sample's bytes 78 56 34 12
        // are little-endian 0x12345678 and print as 305419896.
        DWORD number = 0;
        std::memcpy(&number, v.data.data(), sizeof number);
        std::printf(" %lu", static_cast<unsigned long>(number));
    } else if (v.data.empty()) {
        std::printf(" (no data)");
    } else {
        std::printf(" ");
        for (BYTE b : v.data) std::printf("%02x", b);
    }
    std::printf("\n");
}

// Set by wmain before the walk starts, and read at each level of the recursion in Dump.
bool readable = false;

// Reads a whole key into memory and closes it before printing and descending, so the recursion
// does not hold a chain of open handles.
int Dump(const std::wstring& root, const std::wstring& rel) {
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExW(HKEY_CURRENT_USER, Join(root, rel).c_str(), 0, KEY_READ, &key);
    if (rc != ERROR_SUCCESS) {
        // Only the root may be absent, which is a normal answer with exit code 0. A subkey has
        // just been enumerated by its parent, so failing to open it is an error.
        if (!rel.empty()) return Fail("RegOpenKeyExW", rc);
        std::printf("absent\n");
        return 0;
    }
    std::vector<Value> values;
    std::vector<std::wstring> subkeys;
    for (DWORD i = 0;; ++i) {
        wchar_t name[16384];
        // The length goes in as the buffer size and comes back as the name's length without its
        // terminator, so it must be reset on each pass. 16384 is the longest value name, 16383
        // characters, plus the terminator.
        DWORD name_len = 16384, size = 0, type = 0;
        rc = RegEnumValueW(key, i, name, &name_len, nullptr, &type, nullptr, &size);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS) return Fail("RegEnumValueW", rc);
        // The enumeration asked for the size alone; the bytes are read by name in a second call.
        Value v{std::wstring(name, name_len), type, std::vector<BYTE>(size)};
        rc = RegQueryValueExW(key, v.name.c_str(), nullptr, &type,
                              v.data.empty() ? nullptr : v.data.data(), &size);
        if (rc != ERROR_SUCCESS) return Fail("RegQueryValueExW", rc);
        // The query sets size to the bytes it returned, and the vector is cut to match.
        v.data.resize(size);
        values.push_back(std::move(v));
    }
    for (DWORD i = 0;; ++i) {
        // Key names have at most 255 characters, plus the terminator.
        wchar_t name[256];
        DWORD len = 256;
        rc = RegEnumKeyExW(key, i, name, &len, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS) break;
        if (rc != ERROR_SUCCESS) return Fail("RegEnumKeyExW", rc);
        subkeys.emplace_back(name, len);
    }
    RegCloseKey(key);

    // Enumeration order is not guaranteed, so sorting is what makes two dumps comparable. The
    // default value has an empty name and comes first.
    std::sort(values.begin(), values.end(),
              [](const Value& a, const Value& b) { return a.name < b.name; });
    std::sort(subkeys.begin(), subkeys.end());
    // Paths are printed relative to the root, so equal trees under different roots give the same
    // text.
    std::printf("key %s\n", rel.empty() ? "." : Utf8(rel).c_str());
    for (const auto& v : values) {
        if (readable) {
            std::printf("  %s: ", v.name.empty() ? "(default)" : Utf8(v.name).c_str());
            PrintReadable(v);
            continue;
        }
        // The length is in bytes: the sample's Ver gives type=0001 len=10
        // data=31002e00320032000000.
        std::printf("  %s type=%04lx len=%u data=",
                    v.name.empty() ? "(default)" : Utf8(v.name).c_str(),
                    static_cast<unsigned long>(v.type), static_cast<unsigned>(v.data.size()));
        for (BYTE b : v.data) std::printf("%02x", b);
        std::printf("\n");
    }
    // Subkeys follow their parent's values, depth first, and a nonzero result from one ends the
    // whole walk.
    for (const auto& name : subkeys)
        if (int r = Dump(root, Join(rel, name))) return r;
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Must come before the first output: in text mode the C runtime would write each LF as CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc != 3) {
        std::fprintf(stderr, "usage: regcheck seed|mkkey|dump|show KEY\n");
        return 2;
    }
    const std::wstring mode = argv[1], root = argv[2];
    if (mode == L"seed") return Seed(root);
    if (mode == L"dump") return Dump(root, L"");
    if (mode == L"show") {
        readable = true;
        return Dump(root, L"");
    }
    if (mode == L"mkkey") {
        HKEY key = nullptr;
        if (int rc = Create(root, &key)) return rc;
        RegCloseKey(key);
        return 0;
    }
    std::fprintf(stderr, "regcheck: unknown mode\n");
    return 2;
}
