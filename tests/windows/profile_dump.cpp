// Prints what the Win32 profile API reads from an .ini file: every section
// and its keys with their values, as UTF-8 lines "[section]" and
// "key=value", in the file's order. Run with the ANSI code page the file is
// written in (GBK: LANG=zh_CN.UTF-8 under Wine).
//   profile_dump.exe FILE
#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

namespace {

std::string utf8(const wchar_t* text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

// The strings of a list the profile API gives as "a\0b\0\0".
std::vector<std::wstring> strings(const std::vector<wchar_t>& buffer)
{
    std::vector<std::wstring> out;
    for (const wchar_t* p = buffer.data(); *p; p += out.back().size() + 1)
        out.emplace_back(p);
    return out;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fputs("usage: profile_dump FILE\n", stderr);
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY);
    const wchar_t* file = argv[1];
    std::vector<wchar_t> sections(1 << 16);
    GetPrivateProfileSectionNamesW(sections.data(), DWORD(sections.size()), file);
    for (const std::wstring& section : strings(sections)) {
        std::printf("[%s]\n", utf8(section.c_str()).c_str());
        std::vector<wchar_t> keys(1 << 16);
        GetPrivateProfileStringW(section.c_str(), nullptr, L"", keys.data(), DWORD(keys.size()), file);
        for (const std::wstring& key : strings(keys)) {
            std::vector<wchar_t> value(1 << 16);
            GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", value.data(), DWORD(value.size()), file);
            std::printf("%s=%s\n", utf8(key.c_str()).c_str(), utf8(value.data()).c_str());
        }
    }
    return 0;
}
