/*
 * Cuts the sort code off a key: "3 large" reads "large".
 */
#include "pexal/screens/skirm_combo.h"

std::string SkirmCombo::ItemText(const std::string& key) const {
  const size_t blank = key.find(' ');
  return blank == std::string::npos ? key : key.substr(blank + 1);
}
