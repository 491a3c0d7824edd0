// The Windows pieces that need neither Qt nor OpenSSL, in one console program
// that run-under-wine starts:
//   windows_pieces digests    reads lines "text as hex<TAB>times[<TAB>anything]"
//                             and prints BcryptHash of the text repeated that
//                             many times, one line each
//   windows_pieces resources  prints the values of the linked version resource,
//                             the image count of its icon group, then its
//                             manifest byte for byte
//   windows_pieces missing    hashes with bcrypt.dll looked for in a folder that
//                             does not exist and prints the error raised

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cng/Library.h"
#include "platform/framework/Exceptions.h"
#include "string_encryption/StringEncryption.h"

namespace {

int Fail(const std::string& message) {
  std::cerr << "windows_pieces: " << message << "\n";
  return 2;
}

bool FromHex(std::string_view hex, std::string& bytes) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (hex.size() % 2 != 0) return false;
  bytes.clear();
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    int high = digit(hex[i]);
    int low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

int Digests() {
  for (std::string line; std::getline(std::cin, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::size_t tab = line.find('\t');
    std::string piece;
    if (tab == std::string::npos || !FromHex(std::string_view(line).substr(0, tab), piece)) {
      return Fail("not a line of hex and count: " + line.substr(0, 80));
    }
    std::size_t times = std::stoul(line.substr(tab + 1));
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    std::cout << StringEncryption::BcryptHash(text, 12) << "\n";
  }
  return 0;
}

std::string Utf8(const wchar_t* wide) {
  int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, narrow.data(), size, nullptr, nullptr);
  narrow.resize(narrow.size() - 1);
  return narrow;
}

std::string Version(DWORD high, DWORD low) {
  return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." +
         std::to_string(HIWORD(low)) + "." + std::to_string(LOWORD(low));
}

// The bytes of a resource of this program, empty if there is none.
std::string_view Resource(const wchar_t* name, const wchar_t* type) {
  HRSRC found = FindResourceW(nullptr, name, type);
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(nullptr, found);
  if (loaded == nullptr) return {};
  return {static_cast<const char*>(LockResource(loaded)), SizeofResource(nullptr, found)};
}

int Resources() {
  std::vector<wchar_t> path(MAX_PATH);
  DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length == path.size()) return Fail("the program's own path is unknown");
  DWORD size = GetFileVersionInfoSizeW(path.data(), nullptr);
  std::vector<unsigned char> info(size);
  if (size == 0 || !GetFileVersionInfoW(path.data(), 0, size, info.data())) {
    return Fail("no version resource");
  }
  void* value = nullptr;
  UINT valueSize = 0;
  if (!VerQueryValueW(info.data(), L"\\", &value, &valueSize) ||
      valueSize < sizeof(VS_FIXEDFILEINFO)) {
    return Fail("no fixed version information");
  }
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  std::cout << "file version " << Version(fixed->dwFileVersionMS, fixed->dwFileVersionLS) << "\n"
            << "product version " << Version(fixed->dwProductVersionMS, fixed->dwProductVersionLS)
            << "\n";
  for (const wchar_t* name :
       {L"CompanyName", L"ProductName", L"FileVersion", L"ProductVersion", L"OriginalFilename"}) {
    std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    std::string text = "(missing)";
    if (VerQueryValueW(info.data(), query.c_str(), &value, &valueSize)) {
      text = Utf8(static_cast<const wchar_t*>(value));
    }
    std::cout << Utf8(name) << "=" << text << "\n";
  }
  // A group of icons starts with three 16-bit numbers: 0, 1 and the image count.
  std::string_view group = Resource(L"IDI_ICON1", MAKEINTRESOURCEW(14));
  int images = group.size() >= 6 ? static_cast<unsigned char>(group[4]) |
                                       static_cast<unsigned char>(group[5]) << 8
                                 : -1;
  std::cout << "icon images " << images << "\n";
  std::string_view manifest = Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  std::cout << "manifest bytes " << manifest.size() << "\n" << manifest;
  return 0;
}

int Missing() {
  Cng::ScopedLibraryDirectory nowhere("C:\\no-such-folder");
  try {
    std::string result = StringEncryption::BcryptHash("abc", 12);
    std::cout << "no error, the result was " << result << "\n";
    return 1;
  } catch (const FunctionNotFoundException& e) {
    std::cout << e.Message() << "\n";
    return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Lines end in a line feed alone, as on the system that checks them.
  _setmode(_fileno(stdout), _O_BINARY);
  std::string mode = argc == 2 ? argv[1] : "";
  try {
    if (mode == "digests") return Digests();
    if (mode == "resources") return Resources();
    if (mode == "missing") return Missing();
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return Fail("usage: windows_pieces digests|resources|missing");
}
