// The gadget that holds one map symbol: a child of the map covering its whole area, named after
// the symbol. It ticks the symbol, draws it clipped to the map, and goes when the symbol is
// deleted (at once, or 500 ms later when it explodes).
#pragma once
#include <cstdint>

#include "DazeVezuv/gadget.h"

class MapPath;
class Symbol;

class SymbolContainer : public Gadget {
 public:
  static constexpr uint32_t kExplodeMs = 500;

  // Takes ownership of the symbol.
  SymbolContainer(const char* name, Symbol* symbol);
  ~SymbolContainer() override;

  bool IsA(const char* className) const override;
  const char* GetClassName() const override { return ClassName(); }
  static const char* ClassName();
  void Draw(const GadRect& clip) override;
  void Tick(uint32_t ms) override;

  // Forwarded to the symbol; nothing without one.
  void SetMapTransform(const GadRect& sourceRect, int width, int height);
  void SetPosition(int x, int y);
  void GetPosition(int* x, int* y) const;
  void SetColor(const GadColor& color);
  void BlinkOn(uint32_t onMs, uint32_t offMs);
  void BlinkOff();
  void SetLeader(Symbol* leader, int bearing, int distance);
  void SetLeader(Symbol* leader);
  // The map is the gadget "^^map" seen from here.
  void SetPath(const MapPath* path, uint32_t ms);
  void SetPan(bool on);
  Symbol* GetSymbol() const { return m_symbol; }

  // Removes the container at its next tick, or, exploding, 500 ms later.
  void Delete(bool explode);
  void Pause() { m_paused = true; }
  void Resume() { m_paused = false; }
  bool IsPaused() const { return m_paused; }
  bool IsDeleting() const { return m_deleting; }

 private:
  Symbol* m_symbol;
  bool m_paused = false;
  bool m_deleting = false;
  uint32_t m_elapsed = 0;
  uint32_t m_removeAt = 0;
};
