#include <windows.h>

#include <algorithm>

#include "items/batch_file.h"
#include "items/item_file.h"
#include "items/win_class.h"
#include "platform/errors.h"
#include "platform/text_win.h"
#include "ui/main_window_win.h"

namespace zarvik {
namespace {

constexpr const char* kItemFileFilter = "Item file(*.itm)|*.itm|All files(*.*)|*.*";
constexpr const char* kBatchFileFilter = "Batch command(*.bat;*.cmd)|*.bat;*.cmd|All files(*.*)|*.*";

// Shows the dialog with an empty name field; FilterIndex keeps the choice confirmed at its previous use,
// so a choice made in Save Item is preselected in Make Batch command, which shares the dialog.
bool ChoosePath(TOpenDialog& dialog, const char* filter, const char* defaultExt) {
  dialog.Filter = filter;
  dialog.DefaultExt = defaultExt;
  dialog.FileName.clear();
  return dialog.Execute();
}

// The lines are written for the console's default code page, the OEM one, in which cmd.exe reads them.
BatchEncoding SystemBatchEncoding() { return {CodePage(GetACP()), CodePage(GetOEMCP()), AnsiToOemExactly}; }

}  // namespace

// A window whose texts have no exact ANSI form is left out of the file, which is still written with the
// others; the error box then says how many are missing, and why.
void TPlovent1::SaveItem1Click(TObject*) {
  if (!ChoosePath(*SaveDialog1, kItemFileFilter, "itm")) return;
  const std::vector<WindowRecord> records = SelectedRecords();
  context_.files.SaveFile(SaveDialog1->FileName, ItemFileContents(records));
  const auto leftOut =
      std::count_if(records.begin(), records.end(), [](const WindowRecord& record) { return !record.HasAnsiForms(); });
  if (leftOut > 0) throw Exception(ItemFileLeftOutMessage(static_cast<int>(leftOut)));
}

void TPlovent1::OpenItemFileClick(TObject*) {
  if (!ChoosePath(*OpenDialog1, kItemFileFilter, "itm")) return;
  WinClass::LoadItemList(OpenDialog1->FileName, context_.files);
  ListWindows(1);
}

// The windows that cannot have a safe and exact batch line are left out of the file, which is still
// written with the others; the error box then says how many are missing, and why.
void TPlovent1::MakeBatchcommand1Click(TObject*) {
  if (!ChoosePath(*SaveDialog1, kBatchFileFilter, "bat")) return;
  const BatchEncoding encoding = SystemBatchEncoding();
  const BatchFile batch = MakeBatchFile(SelectedRecords(), encoding);
  context_.files.SaveFile(SaveDialog1->FileName, batch.contents);
  if (batch.LeftOutTotal() > 0) throw Exception(BatchLeftOutMessage(batch, encoding.console));
}

}  // namespace zarvik
