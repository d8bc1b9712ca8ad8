#include <windows.h>

#include "items/batch_file.h"
#include "items/item_file.h"
#include "items/win_class.h"
#include "platform/errors.h"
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

bool IsAnsiLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte); }

}  // namespace

void TPlovent1::SaveItem1Click(TObject*) {
  if (!ChoosePath(*SaveDialog1, kItemFileFilter, "itm")) return;
  context_.files.SaveFile(SaveDialog1->FileName, ItemFileContents(SelectedRecords()));
}

void TPlovent1::OpenItemFileClick(TObject*) {
  if (!ChoosePath(*OpenDialog1, kItemFileFilter, "itm")) return;
  WinClass::LoadItemList(OpenDialog1->FileName, context_.files);
  ListWindows(1);
}

// The windows that cannot stand on a safe batch line are left out of the file, which is still written
// with the others; the error box then says how many are missing.
void TPlovent1::MakeBatchcommand1Click(TObject*) {
  if (!ChoosePath(*SaveDialog1, kBatchFileFilter, "bat")) return;
  BatchFile batch = MakeBatchFile(SelectedRecords(), IsAnsiLeadByte);
  context_.files.SaveFile(SaveDialog1->FileName, batch.contents);
  if (batch.leftOut > 0) throw Exception(BatchLeftOutMessage(batch.leftOut));
}

}  // namespace zarvik
