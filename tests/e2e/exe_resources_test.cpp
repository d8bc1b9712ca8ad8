// What the shipped zarvik.exe says of itself: its version resource and its manifest carry the
// project's version, as the caption does.
#include <gtest/gtest.h>

#include "driver.h"

#include <string>
#include <vector>

namespace zarvik::e2e {
namespace {

// "1.04" is 1.4.0.0 in the numeric fields.
struct VersionNumbers {
  int major = 0;
  int minor = 0;
};
VersionNumbers NumbersOf(const std::string& version) {
  std::size_t dot = version.find('.');
  return {std::stoi(version.substr(0, dot)), std::stoi(version.substr(dot + 1))};
}

TEST(ExeResources, VersionResourceAndManifestCarryTheProjectVersion) {
  const std::wstring exe = Wide(PathBesideTests("zarvik.exe"));
  DWORD size = GetFileVersionInfoSizeW(exe.c_str(), nullptr);
  ASSERT_GT(size, 0u) << "zarvik.exe has a version resource";
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  const VersionNumbers numbers = NumbersOf(ZARVIK_VERSION);
  EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(numbers.minor, numbers.major)));
  EXPECT_EQ(fixed->dwProductVersionMS, static_cast<DWORD>(MAKELONG(numbers.minor, numbers.major)));
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  for (const wchar_t* name : {L"FileVersion", L"ProductVersion"}) {
    SCOPED_TRACE(Utf8(name));
    wchar_t* text = nullptr;
    std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    ASSERT_TRUE(VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&text), &length));
    EXPECT_EQ(Utf8(text), ZARVIK_VERSION);
  }

  HMODULE module = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr) << "the manifest";
  std::string manifest(static_cast<const char*>(LockResource(LoadResource(module, found))),
                       SizeofResource(module, found));
  FreeLibrary(module);
  const std::string identity = "name=\"Zarvik\" version=\"" + std::to_string(numbers.major) + "." +
                               std::to_string(numbers.minor) + ".0.0\"";
  EXPECT_NE(manifest.find(identity), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos) << "common controls 6";
}

}  // namespace
}  // namespace zarvik::e2e
