#include "driver.h"

#include <commctrl.h>

#include <iterator>
#include <stdexcept>

namespace zarvik::e2e {

namespace {

// Control ids of the common file dialogs: the file-name combo box (an edit field in older layouts) and
// the file-type combo box.
constexpr int kFileNameCombo = 0x47C;
constexpr int kFileNameEdit = 0x480;
constexpr int kFileTypeCombo = 0x470;
// The message box's text control.
constexpr int kMessageBoxText = 0xFFFF;

// The first file dialog of a Wine session loads the shell, which on a busy machine takes a while.
constexpr milliseconds kFileDialogTimeout{30000};

}  // namespace

HWND FindDialogOf(DWORD processId, const std::function<bool(HWND)>& test) {
  for (HWND window : TopLevelWindowsOf(processId))
    if (IsWindowVisible(window) && ClassNameBytes(window) == "#32770" && (!test || test(window))) return window;
  return nullptr;
}

MessageBoxView WaitForMessageBox(DWORD processId, milliseconds timeout) {
  HWND box = WaitForWindow(
      [&] {
        return FindDialogOf(processId, [](HWND dialog) { return GetDlgItem(dialog, kMessageBoxText) != nullptr; });
      },
      "a message box", timeout);
  return {box, WindowTextUtf8(box), ControlTextUtf8(GetDlgItem(box, kMessageBoxText))};
}

void PressDialogButton(HWND dialog, int id) {
  // Posted: the dialog's answer may open another modal window, which a sent message would wait for.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

FileDialog FileDialog::WaitFor(DWORD processId, milliseconds timeout) {
  return FileDialog(WaitForWindow(
      [&] {
        return FindDialogOf(processId, [](HWND dialog) {
          return GetDlgItem(dialog, kFileNameCombo) != nullptr || GetDlgItem(dialog, kFileNameEdit) != nullptr;
        });
      },
      "a file dialog", timeout));
}

// Under Wine the file-name control is a ComboBoxEx32 with an edit inside; on Windows a combo box with an
// edit child, or in the oldest layout a plain edit.
HWND FileDialog::FileNameEdit() const {
  HWND combo = GetDlgItem(dialog_, kFileNameCombo);
  if (combo == nullptr) return GetDlgItem(dialog_, kFileNameEdit);
  if (ClassNameBytes(combo) == "ComboBoxEx32")
    return reinterpret_cast<HWND>(SendMessageW(combo, CBEM_GETEDITCONTROL, 0, 0));
  HWND edit = FindChild(combo, "Edit");
  return edit != nullptr ? edit : combo;
}

std::string FileDialog::FileName() const { return ControlTextBytes(FileNameEdit()); }

void FileDialog::SetFileName(std::string_view path) const {
  std::string text(path);
  SendMessageA(FileNameEdit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (FileName() != text) throw std::runtime_error("the file dialog did not take the name " + text);
}

void FileDialog::SetFileNameUtf8(std::string_view path) const {
  const std::wstring text = Wide(path);
  SendMessageW(FileNameEdit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  wchar_t taken[1024] = {};
  SendMessageW(FileNameEdit(), WM_GETTEXT, std::size(taken), reinterpret_cast<LPARAM>(taken));
  if (text != taken) throw std::runtime_error("the file dialog did not take the name " + std::string(path));
}

int FileDialog::FilterIndex() const {
  return static_cast<int>(SendDlgItemMessageW(dialog_, kFileTypeCombo, CB_GETCURSEL, 0, 0)) + 1;
}

std::vector<std::string> FileDialog::FilterNames() const {
  std::vector<std::string> names;
  HWND combo = GetDlgItem(dialog_, kFileTypeCombo);
  for (int i = 0, count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0)); i < count; ++i) {
    std::wstring name(SendMessageW(combo, CB_GETLBTEXTLEN, i, 0) + 1, L'\0');
    name.resize(SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(name.data())));
    names.push_back(Utf8(name));
  }
  return names;
}

std::vector<std::string> FileDialog::ListedNames() const {
  HWND list = FindChild(dialog_, "SysListView32");
  if (list == nullptr) return {};  // while the dialog changes folders
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                               FALSE, WindowProcessId(dialog_));
  if (process == nullptr) throw std::runtime_error("cannot open the file dialog's process");
  std::vector<std::string> names;
  RemoteListView view(list, process);
  for (int row = 0, count = view.Count(); row < count; ++row) names.push_back(view.ItemText(row, 0));
  CloseHandle(process);
  return names;
}

FileDialog ChooseFileCommand(Zarvik& zarvik, char item) {
  ChooseMenuItem(zarvik.MainWindow(), 'F', item);
  const DWORD processId = zarvik.process().Id();
  HWND dialog = nullptr;
  if (!WaitUntil([&] { return (dialog = FindDialogOf(processId)) != nullptr; }, kFileDialogTimeout))
    throw std::runtime_error(std::string("the File menu took its item '") + item + "' and no dialog came");
  return FileDialog::WaitFor(processId, kFileDialogTimeout);
}

}  // namespace zarvik::e2e
