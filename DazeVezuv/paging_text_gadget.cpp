/*
 * Stores page texts in slots sized at construction, filled from the front, and hands one at a time
 * to the label's SetText. Every page turn goes through ShowPage, whose clamping spares the callers
 * any bounds check.
 */
#include "DazeVezuv/paging_text_gadget.h"

#include <cstring>

#include "DazeVezuv/dv_assert.h"

PagingTextGadget::PagingTextGadget(const char* name, int numPages) : StaticTextGadget(name, nullptr) {
  DV_ASSERT(name && std::strlen(name) > 0);
  DV_ASSERT(numPages > 0);
  m_Pages.resize(size_t(numPages));
}

const char* PagingTextGadget::ClassName() { return "PagingText"; }

bool PagingTextGadget::IsA(const char* className) const {
  return className == ClassName() || StaticTextGadget::IsA(className);
}

void PagingTextGadget::DrawPage(const GadRect& clip) {
  const GadRect copy = clip;
  StaticTextGadget::Draw(copy);
}

bool PagingTextGadget::AddPage(const char* text) {
  if (m_CurNumPages >= GetCapacity()) return false;
  // A null text is stored as an empty page and still uses up a slot.
  m_Pages[size_t(m_CurNumPages)] = text ? text : "";
  ++m_CurNumPages;
  if (m_CurNumPages == 1) SetText(m_Pages[0].c_str());
  return true;
}

void PagingTextGadget::AddPageSlots(int n) {
  // Growing may move the strings, so pointers obtained earlier from GetPage must not be used
  // afterwards.
  if (n > 0) m_Pages.resize(m_Pages.size() + size_t(n));
}

const char* PagingTextGadget::GetPage(int index) const {
  if (index < 0 || index >= m_CurNumPages) return nullptr;
  return m_Pages[size_t(index)].c_str();
}

void PagingTextGadget::ShowPage(int index) {
  if (m_CurNumPages == 0) return;
  // With 3 pages, -1 becomes 0 and 3 becomes 2.
  m_currentPage = index < 0 ? 0 : index >= m_CurNumPages ? m_CurNumPages - 1 : index;
  SetText(m_Pages[size_t(m_currentPage)].c_str());
}

void PagingTextGadget::FirstPage() { ShowPage(0); }
void PagingTextGadget::LastPage() { ShowPage(m_CurNumPages - 1); }
void PagingTextGadget::NextPage() { ShowPage(m_currentPage + 1); }
void PagingTextGadget::PrevPage() { ShowPage(m_currentPage - 1); }
