// A horizontal strip of text tabs drawn as trapezoids, one of them selected. When the labels are
// wider than the bar, arrow buttons at its ends scroll the strip by a quarter of its width.
// Clicking a tab selects it and reports a TabSelectMemo to the bar's parent.
#pragma once
#include <string>
#include <vector>

#include "DazeVezuv/gadget.h"

// The strip of tabs (the bar's child "tabs"). H, its height, is both the slant of each tab side
// and the gap between labels.
class TabList : public Gadget {
 public:
  explicit TabList(const char* name);

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  void Draw(const GadRect& clip) override;
  void MouseDown(int x, int y, int button) override;
  void MouseUp(int x, int y, int button) override;
  // Tells the parent with a TabSelectMemo.
  virtual void OnSelect(int index);

  // Selects the first tab (none when there are no labels), without a memo.
  void SetTabs(int count, const char* const* labels);
  void ClearTabs();
  void AddTab(const char* label);
  const char* GetTabLabel(int index) const;
  int GetTabCount() const { return int(mTabs.size()); }
  int GetSelected() const { return m_selected; }
  // An index outside the tabs is ignored. No memo.
  void SelectTab(int index);
  void SetTabColors(const GadColor& tab, const GadColor& selected);
  void SetBackColor(const GadColor& colour);
  void SetFont(const FontType& font);
  const FontType& GetFont() const { return m_font; }
  void FitHeight();

  // H plus, for every tab, its label width and H; follows the current height.
  int TotalWidth() const;
  int TabWidth(int tab) const;
  int TabLeft(int tab) const;
  // The tab whose label (between its slants) lies under x, or -1.
  int TabAt(int x) const;
  int GetOffset() const { return m_offset; }
  int GetPressed() const { return m_pressed; }

  void ScrollLeft();
  void ScrollRight();
  void ScrollToSelected();

  std::vector<std::string> mTabs;

 private:
  int LabelWidth(int tab) const;
  void DrawOutline(int tab, int x, int w);

  FontType m_font;
  GadColor m_tabColour{192, 128, 64};
  GadColor m_selectedColour{255, 255, 0};
  GadColor m_backColour{0, 0, 0};
  int m_offset = 0;
  int m_selected = -1;
  int m_pressed = -1;
};

// An arrow button at an end of the bar ('<' or '>').
class TabButton : public Gadget {
 public:
  TabButton(const char* name, char type);

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  void Draw(const GadRect& clip) override;
  void MouseDown(int x, int y, int button) override;
  void MouseUp(int x, int y, int button) override;
  // Posts a ClickMemo to the parent.
  virtual void Click(int button);

  void SetArrowColor(const GadColor& colour);
  void SetBackColor(const GadColor& colour);
  bool IsPressed() const { return m_pressed != 0; }

  char mType;

 private:
  GadColor m_arrowColour{255, 128, 0};
  GadColor m_backColour{0, 0, 0};
  uint8_t m_pressed = 0;
};

class TabBar : public Gadget {
 public:
  explicit TabBar(const char* name);

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  // The arrows scroll the list; a tab's selection goes on to the parent.
  intptr_t HandleMemo(GadgetMemo* memo) override;
  // Lays the list and the arrows out for the bar's size.
  void InvalidateAll() override;

  void SetTabs(int count, const char* const* labels);
  void ClearTabs();
  void AddTab(const char* label);
  const char* GetTabLabel(int index) const { return m_list->GetTabLabel(index); }
  int GetSelected() const { return m_list->GetSelected(); }
  void SelectTab(int index);
  void SetTabColors(const GadColor& tab, const GadColor& selected);
  void SetBackColor(const GadColor& colour);
  void SetFont(const FontType& font);
  void FitHeight();

  TabList* GetList() const { return m_list; }
  TabButton* GetLeftButton() const { return m_left; }
  TabButton* GetRightButton() const { return m_right; }

 private:
  TabList* m_list;
  TabButton* m_left;
  TabButton* m_right;
};
