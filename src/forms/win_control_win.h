#pragma once
// TWinControl: a control with a window: parent, bounds, alignment, tab order, the parent form's font,
// hint, pop-up menu; the window is created on demand.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/component_win.h"
#include "forms/object_instance_win.h"

namespace zarvik {

// Aligned controls are laid out in this order: the top ones across the parent's width, each its design's
// height, then the left and the right ones down the height left, each its design's width, then the client
// ones in what remains.
enum TAlign { alNone, alTop, alLeft, alRight, alClient };

class TCustomForm;
class TPopupMenu;

class TWinControl : public TComponent {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  // The control's window, created with its parent's on first use.
  HWND Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }
  void DestroyHandle();

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);
  TCustomForm* ParentForm();
  const TCustomForm* ParentForm() const;

  // The bounds in pixels, in the parent's client coordinates (a form's on the screen): read from the
  // window once it exists, else those it will be created with.
  int Left() const { return BoundsRect().left; }
  int Top() const { return BoundsRect().top; }
  int Width() const { return BoundsRect().right - BoundsRect().left; }
  int Height() const { return BoundsRect().bottom - BoundsRect().top; }
  RECT BoundsRect() const;
  // The bounds of the design, in pixels at 96 DPI; the window has them scaled to its form's DPI (a form's
  // own position is on the screen and not scaled).
  virtual void SetBounds(int left, int top, int width, int height);
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
  // A length of the design in this control's pixels: scaled to its form's DPI.
  int ScalePixels(int designPixels) const;

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int tabOrder);

  // UTF-8; "&" marks the mnemonic where the control shows one.
  const std::string& Caption() const { return caption_; }
  virtual void SetCaption(std::string_view caption);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // The hint is shown as a tool tip when ShowHint is set.
  std::string Hint;
  bool ShowHint = false;
  // Opened by a right-click on the control.
  TPopupMenu* PopupMenu = nullptr;

  // The message handling of the layer's own window classes (forms, panels): what is not handled here
  // goes to the default window procedure.
  virtual void WndProc(TMessage& Message);

  // The control whose window this is, or null.
  static TWinControl* FromHandle(HWND window);

 protected:
  struct CreateParams {
    std::wstring windowClass;
    bool ownClass = false;  // a class of the layer's own, registered on first use, handled by WndProc
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    HMENU menu = nullptr;  // a top-level window's menu bar; a child's identifier is ControlId
  };
  virtual CreateParams GetCreateParams();
  // Runs once the window exists: the control hands its settings to the window.
  virtual void HandleCreated() {}
  // The size the window takes, in pixels: the design's, scaled; a control that sizes itself to its
  // content says so here.
  virtual SIZE ScaledSize() const;
  // The form's DPI changed from oldDpi: the control takes its font and its bounds anew (an aligned one
  // is placed by its parent's alignment afterwards).
  virtual void DpiChanged(int oldDpi);
  // Moves the window to the bounds of the design at its form's DPI.
  void ApplyBounds();
  // The bounds in pixels the window is made with when its parent's alignment does not place it: the
  // design's, scaled.
  virtual RECT CreationBounds();
  // A notification this control sent to its parent (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM); true when handled.
  virtual bool Notified(TMessage& Message);
  // Hands a child control's notification to that control's Notified; true when it handled it.
  bool Reflect(TMessage& Message);
  // The area in which aligned children are laid out, in client coordinates.
  virtual RECT AlignRect();
  void DefaultHandler(TMessage& Message);
  void Realign();
  // Realign on this control and every control inside it, the outer first.
  void RealignAll();
  void UpdateTabOrder();
  void ApplyFont();
  // The parent window; a form's is the application window, its owner.
  virtual HWND ParentHandle();
  // Applies changed style bits to an existing window.
  void UpdateStyle();
  // A key the form offers its controls when the focused control does not take it (Enter, Esc).
  virtual bool DialogKey(int key);
  // Focused, the control keeps the key with its modifiers (a TShortCut) from the form's menu shortcuts:
  // an edit field keeps Ctrl+C for its own text.
  virtual bool WantsShortCut(WORD shortCut);
  int ControlId = 0;  // assigned unique at construction; a control may choose a fixed one

 private:
  friend class TCustomForm;
  static LRESULT CALLBACK OwnClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
  void CreateHandle();
  // Hands the hint to the form's tool tip, once the form has one.
  void RegisterHint();
  // Where the alignment puts each aligned child, in the order Realign places them.
  void Layout(const std::function<void(TWinControl* control, const RECT& place)>& place);
  // The children in their tab order; keyboard navigation follows the order of the child windows.
  std::vector<TWinControl*> TabOrdered() const;
  void ShowPopupMenu(LPARAM lParam);
  // A top-level window, or a child with a frame, an edge or a scroll bar.
  bool HasNonClientArea() const;
  // The bounds in pixels the window is to have, from the design.
  RECT ScaledBounds() const;

  HWND handle_ = nullptr;
  bool ownClass_ = false;
  TWinControl* parent_ = nullptr;
  std::vector<TWinControl*> children_;
  std::string caption_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  // The place the parent's alignment gives the window as it is made.
  std::optional<RECT> alignedAt_;
  int tabOrder_ = -1;
  bool visible_ = true;
  bool enabled_ = true;
};

}  // namespace zarvik
