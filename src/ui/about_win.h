#pragma once
// The About box: the program's icon, the application title and a one-line notice, with an OK button.
// Created once at start-up, right after the main window, and shown modally by the About command.
#include "forms/application_win.h"
#include "forms/button_win.h"
#include "forms/image_win.h"
#include "forms/label_win.h"
#include "forms/panel_win.h"

namespace zarvik {

class TAboutBox : public TForm {
 public:
  explicit TAboutBox(TComponent* AOwner);

  TPanel* Panel1 = nullptr;
  TImage* ProgramIcon = nullptr;
  TLabel* ProductName = nullptr;
  TLabel* Copyright = nullptr;
  TButton* OKButton = nullptr;

  // Copies the application title as it is at creation; later changes of the title do not reach the box.
  void FormCreate(TObject* Sender);
  void OKButtonClick(TObject* Sender);
};

extern TAboutBox* AboutBox;

}  // namespace zarvik
