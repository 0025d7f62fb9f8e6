// A label that keeps a fixed list of page texts, for screens that page through a description.
// The first page added becomes the shown text.
#pragma once
#include <string>
#include <vector>

#include "DazeVezuv/static_text_gadget.h"

class PagingTextGadget : public StaticTextGadget {
 public:
  PagingTextGadget(const char* name, int numPages);

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  void Tick(uint32_t) override {}
  virtual void DrawPage(const GadRect& clip);

  // Stores a copy while there is room; false on a full list.
  virtual bool AddPage(const char* text);
  // Grows the capacity by n empty slots, keeping the pages.
  virtual void AddPageSlots(int n);
  // Page turns: they stay on the first and on the last page.
  virtual void FirstPage();
  virtual void LastPage();
  virtual void NextPage();
  virtual void PrevPage();
  int GetCapacity() const { return int(m_Pages.size()); }
  int GetNumPages() const { return m_CurNumPages; }
  // The page text, or null for an empty slot or an index outside the list.
  const char* GetPage(int index) const;
  int GetCurrentPage() const { return m_currentPage; }

 protected:
  // Shows page index (clamped to the filled pages); nothing without pages.
  void ShowPage(int index);

 private:
  std::vector<std::string> m_Pages;  // capacity slots; the first m_CurNumPages are filled
  int m_CurNumPages = 0;
  int m_currentPage = 0;
};
