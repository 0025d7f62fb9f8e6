// Memos: what a gadget tells its parent happened to it. The sender builds one on its stack,
// hands its address to Gadget::NotifyParent and drops it when the call returns; a handler tells
// kinds apart with IsA and senders by their names, and never keeps a memo.
#pragma once
#include <cstdint>
#include <string>

class Gadget;
class TabBar;

class GadgetMemo {
 public:
  explicit GadgetMemo(Gadget* gadget) : m_gadget(gadget) {}
  virtual ~GadgetMemo() = default;
  GadgetMemo(const GadgetMemo&) = delete;
  GadgetMemo& operator=(const GadgetMemo&) = delete;

  // True when className is this memo's own class name, by pointer or by equal text. A memo is
  // only ever of its own kind: a ClickMemo is not a "GadgetMemo".
  virtual bool IsA(const char* className) const;
  virtual const char* GetClassName() const { return ClassName(); }
  static const char* ClassName();

  Gadget* GetGadget() const { return m_gadget; }

 private:
  Gadget* m_gadget;
};

// A memo kind without fields of its own.
#define DV_PLAIN_MEMO(Kind)                                          \
  class Kind : public GadgetMemo {                                   \
   public:                                                           \
    explicit Kind(Gadget* gadget) : GadgetMemo(gadget) {}            \
    const char* GetClassName() const override { return ClassName(); } \
    static const char* ClassName();                                  \
  };

DV_PLAIN_MEMO(MouseEnterMemo)
DV_PLAIN_MEMO(MouseLeaveMemo)
DV_PLAIN_MEMO(DescribeMemo)
DV_PLAIN_MEMO(UpdateMemo)
DV_PLAIN_MEMO(ListItemUnSelectMemo)
DV_PLAIN_MEMO(ScrollMemo)
DV_PLAIN_MEMO(PopDownMemo)
#undef DV_PLAIN_MEMO

// A click: the mouse button that released a button, 1 for a repeated click or a chosen item.
class ClickMemo : public GadgetMemo {
 public:
  ClickMemo(Gadget* gadget, int32_t value) : GadgetMemo(gadget), m_value(value) {}
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  int32_t GetValue() const { return m_value; }

 private:
  int32_t m_value;
};

class DblClickMemo : public GadgetMemo {
 public:
  DblClickMemo(Gadget* gadget, int32_t value) : GadgetMemo(gadget), m_value(value) {}
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  int32_t GetValue() const { return m_value; }

 private:
  int32_t m_value;
};

// The mouse memos: button (or buttons), x and y relative to the sender. The constructors take
// (sender, x, y, button).
class MouseDownMemo : public GadgetMemo {
 public:
  MouseDownMemo(Gadget* gadget, int32_t x, int32_t y, int32_t button)
      : GadgetMemo(gadget), m_button(button), m_x(x), m_y(y) {}
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  int32_t GetButton() const { return m_button; }
  int32_t GetX() const { return m_x; }
  int32_t GetY() const { return m_y; }

 private:
  int32_t m_button, m_x, m_y;
};

class MouseUpMemo : public GadgetMemo {
 public:
  MouseUpMemo(Gadget* gadget, int32_t x, int32_t y, int32_t button)
      : GadgetMemo(gadget), m_button(button), m_x(x), m_y(y) {}
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  int32_t GetButton() const { return m_button; }
  int32_t GetX() const { return m_x; }
  int32_t GetY() const { return m_y; }

 private:
  int32_t m_button, m_x, m_y;
};

class MouseMoveMemo : public GadgetMemo {
 public:
  MouseMoveMemo(Gadget* gadget, int32_t x, int32_t y, int32_t buttons)
      : GadgetMemo(gadget), m_buttons(buttons), m_x(x), m_y(y) {}
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  int32_t GetButtons() const { return m_buttons; }
  int32_t GetX() const { return m_x; }
  int32_t GetY() const { return m_y; }

 private:
  int32_t m_buttons, m_x, m_y;
};

// An item of a simple list became selected: the sender is the list, x and y the position
// (relative to its parent) of the gadget that was clicked, or of the item selected by index.
class ListItemSelectMemo : public GadgetMemo {
 public:
  ListItemSelectMemo(Gadget* list, int32_t x, int32_t y) : GadgetMemo(list), m_x(x), m_y(y) {}
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  int32_t GetX() const { return m_x; }
  int32_t GetY() const { return m_y; }

 private:
  int32_t m_x, m_y;
};

// The combo box's choice; the memo owns its copy of the text.
class ComboSelectMemo : public GadgetMemo {
 public:
  ComboSelectMemo(Gadget* gadget, const char* text) : GadgetMemo(gadget), m_text(text ? text : "") {}
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  const char* GetText() const { return m_text.c_str(); }

 private:
  std::string m_text;
};

class TabSelectMemo : public GadgetMemo {
 public:
  TabSelectMemo(Gadget* gadget, int32_t index, const char* tabName)
      : GadgetMemo(gadget), m_index(index), m_tabName(tabName ? tabName : "") {}
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  int32_t GetIndex() const { return m_index; }
  const char* GetTabName() const { return m_tabName.c_str(); }
  // The bar of the tab list that sent the memo.
  TabBar* GetTabBar() const;

 private:
  int32_t m_index;
  std::string m_tabName;
};
