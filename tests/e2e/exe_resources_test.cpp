// What the shipped zarvik.exe says of itself: its version resource and its manifest carry the
// project's version, as the caption does, and the manifest declares the DPI awareness.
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

// The manifest's resource, as the system reads it from the exe.
std::string ManifestOfTheExe() {
  HMODULE module = LoadLibraryExW(Wide(PathBesideTests("zarvik.exe")).c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!module) return {};
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  std::string manifest = found ? std::string(static_cast<const char*>(LockResource(LoadResource(module, found))),
                                             SizeofResource(module, found))
                               : std::string();
  FreeLibrary(module);
  return manifest;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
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

  const std::string manifest = ManifestOfTheExe();
  ASSERT_FALSE(manifest.empty()) << "the manifest";
  const std::string identity =
      "name=\"Zarvik\" version=\"" + std::to_string(numbers.major) + "." + std::to_string(numbers.minor) + ".0.0\"";
  EXPECT_NE(manifest.find(identity), std::string::npos) << manifest;
  EXPECT_NE(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos) << "common controls 6";
}

// Per-monitor awareness (version 2 first, the first version where that is unknown), and the system-wide
// kind with per-monitor for systems before either: each element in the namespace its system reads, inside
// the application's window settings.
TEST(ExeResources, TheManifestDeclaresPerMonitorDpiAwareness) {
  const std::string manifest = ManifestOfTheExe();
  ASSERT_FALSE(manifest.empty());
  const std::size_t settings = manifest.find("<windowsSettings>");
  const std::size_t settingsEnd = manifest.find("</windowsSettings>");
  ASSERT_NE(settings, std::string::npos);
  ASSERT_NE(settingsEnd, std::string::npos);
  const std::size_t application = manifest.rfind("<application xmlns=\"urn:schemas-microsoft-com:asm.v3\">", settings);
  EXPECT_NE(application, std::string::npos) << "the window settings belong to the application";
  EXPECT_EQ(manifest.find("</application>", application), manifest.find("</application>", settingsEnd));
  const std::string inSettings = manifest.substr(settings, settingsEnd - settings);
  for (const char* element :
       {"<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, "
        "PerMonitor</dpiAwareness>",
        "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>"}) {
    EXPECT_EQ(Occurrences(inSettings, element), 1u) << element << " in\n" << manifest;
  }
}

}  // namespace
}  // namespace zarvik::e2e
