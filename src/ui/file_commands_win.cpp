#include "ui/main_window_win.h"

namespace zarvik {

void TPlovent1::SaveItem1Click(TObject*) {}

void TPlovent1::OpenItemFileClick(TObject*) {}

void TPlovent1::MakeBatchcommand1Click(TObject*) {}

}  // namespace zarvik
