/*
 * Builds the About box with placeholder label captions, which FormCreate, hooked to OnCreate,
 * replaces with the application title and the notice. The form is passed as owner of each
 * component, while SetParent sets where it sits: icon and labels in the panel, button on the form.
 */
#include "ui/about_win.h"

#include "resource.h"

namespace zarvik {

// While this is null, the About command shows nothing.
TAboutBox* AboutBox = nullptr;

namespace {

constexpr char kNotice[] = "Copyright (C) 2026 Zarvik developers";

}  // namespace

// The stored description: the components in their stored order with their stored properties.
TAboutBox::TAboutBox(TComponent* AOwner) : TForm(AOwner) {
  WindowClassName = L"TAboutBox";
  SetCaption("ﾊﾞｰｼﾞｮﾝ情報");
  BorderStyle = bsDialog;
  SetBounds(200, 108, 0, 0);
  SetClientSize(298, 213);
  Position = poScreenCenter;
  Font.SetName("ＭＳ Ｐゴシック");
  Font.SetHeight(-12);
  Font.SetCharset(SHIFTJIS_CHARSET);
  // FormCreate dereferences both labels, so the event must not fire before they are made below.
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };

  Panel1 = new TPanel(this);
  Panel1->SetParent(this);
  Panel1->SetBounds(8, 8, 281, 161);
  Panel1->BevelInner = bvRaised;
  Panel1->BevelOuter = bvLowered;
  Panel1->SetTabOrder(0);

  ProgramIcon = new TImage(this);
  ProgramIcon->SetParent(Panel1);
  ProgramIcon->SetBounds(16, 24, 32, 32);
  ProgramIcon->Stretch = true;
  ProgramIcon->SetIconResource(IDI_ZARVIK);

  ProductName = new TLabel(this);
  ProductName->SetParent(Panel1);
  ProductName->SetBounds(100, 28, 72, 12);
  ProductName->SetCaption("Product Name");

  Copyright = new TLabel(this);
  Copyright->SetParent(Panel1);
  // Left 8 plus width 265 leaves 8 of the panel's 281 on the right, so centring in this fixed
  // width centres the notice in the panel.
  Copyright->AutoSize = false;
  Copyright->Alignment = taCenter;
  Copyright->SetBounds(8, 80, 265, 12);
  Copyright->SetCaption("Copyright");

  OKButton = new TButton(this);
  OKButton->SetParent(this);
  OKButton->SetBounds(111, 180, 75, 25);
  OKButton->SetCaption("OK");
  OKButton->Default = true;
  OKButton->ModalResult = mrOk;
  OKButton->SetTabOrder(1);
  OKButton->OnClick = [this](TObject* Sender) { OKButtonClick(Sender); };
}

void TAboutBox::FormCreate(TObject*) {
  ProductName->SetCaption(Application.Title());
  Copyright->SetCaption(kNotice);
}

// Setting the form's own result ends ShowModal.
void TAboutBox::OKButtonClick(TObject*) { ModalResult = mrOk; }

}  // namespace zarvik
