// A walker chassis ("E_POD_MK%d"), or the Raven or hover-tank entry whose quantity counts the
// vehicles.
#pragma once
#include "pexal/campaign/inventory_item.h"

class Pod : public InventoryItem {
 public:
  enum : int32_t { FILTER = 32 };

  Pod(int32_t id, int32_t filter, const char* name, const char* etype, int32_t price, bool locked,
      bool unique, int32_t quantity);
  explicit Pod(const Pod* other);

  bool IsEmpty() const override { return m_quantity < 1; }
  int32_t TakeFrom(InventoryItem* other, int32_t count) override;
  int32_t GiveTo(InventoryItem* other, int32_t count) override;
  int32_t GetQuantity() const override { return m_quantity; }
  void SetQuantity(int32_t n) override { m_quantity = n; }

  // The chassis model: the digit at position 8 of "E_POD_MK%d"; 0 for another kind string.
  int32_t GetModel() const;

 private:
  int32_t m_quantity;
};
