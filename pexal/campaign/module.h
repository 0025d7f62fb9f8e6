// A weapon or equipment module: a stock of equal modules with a weight and a normal amount.
#pragma once
#include "pexal/campaign/inventory_item.h"

class Module : public InventoryItem {
 public:
  Module(int32_t id, int32_t filter, const char* name, const char* etype, int32_t price, bool locked,
         bool unique, int32_t weight, int32_t quantity, int32_t normalAmount);
  explicit Module(const Module* other);

  bool IsEmpty() const override { return m_quantity < 1; }
  int32_t TakeFrom(InventoryItem* other, int32_t count) override;
  int32_t GiveTo(InventoryItem* other, int32_t count) override;
  int32_t GetQuantity() const override { return m_quantity; }
  void SetQuantity(int32_t n) override { m_quantity = n; }

  int32_t GetWeight() const { return m_weight; }
  int32_t GetNormalAmount() const { return m_normalAmount; }

 private:
  int32_t m_weight;
  int32_t m_quantity;
  int32_t m_normalAmount;
};
