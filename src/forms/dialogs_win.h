#pragma once
// The standard file dialogs.
#include <windows.h>
#include <commdlg.h>

#include <string>

#include "forms/application_win.h"
#include "platform/lazy_function_win.h"

namespace zarvik {

enum TOpenOption : unsigned { ofOverwritePrompt = 1u << 0, ofHideReadOnly = 1u << 1 };

class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* AOwner) : TOpenDialog(AOwner, "GetOpenFileNameW") {}

  // Pairs of description and pattern: "Item file(*.itm)|*.itm|All files(*.*)|*.*".
  std::string Filter;
  // Appended by the dialog to a typed name that has no extension.
  std::string DefaultExt;
  // UTF-8: the name the dialog opens with and, after a confirmed Execute, the chosen path.
  std::string FileName;
  // 1-based; the choice confirmed at the previous use, which the next use preselects.
  int FilterIndex = 1;
  unsigned Options = ofHideReadOnly;

  // Shows the dialog owned by the owner form; true when the user confirmed a name.
  bool Execute();

 protected:
  // The dialog's function of comdlg32, by name.
  TOpenDialog(TComponent* AOwner, const char* function)
      : TComponent(AOwner), dialogFunction_(L"comdlg32.dll", function) {}
  // Shows the dialog through the function; a test answers the request in its place.
  virtual bool Show(OPENFILENAMEW& request);

 private:
  // The dialogs' library is loaded on the first dialog: under Wine it brings in the shell's libraries too.
  LazyFunction<decltype(GetOpenFileNameW)> dialogFunction_;
};

class TSaveDialog : public TOpenDialog {
 public:
  explicit TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner, "GetSaveFileNameW") {}
};

}  // namespace zarvik
