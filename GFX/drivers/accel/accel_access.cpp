// The brackets of direct frame-buffer access of the accelerated drivers, which the access
// fallbacks and the beginReradoAccess / endReradoAccess slots use.
#include "GFX/drivers/accel/accel_ops.h"
#include "GFX/drivers/accel/vbeaf.h"
#include "GFX/render_defaults.h"

namespace {
void CallEntry(int32_t (*VBEAF_driverImage::*entry)(VBEAF_driverImage*)) {
  VBEAF_driverImage* d = ACCEL_driver;
  if (d && d->*entry) (d->*entry)(d);
}
}  // namespace

void ACCEL_enableAccess() {
  if (++GFX_reradoAccessNest == 0) CallEntry(&VBEAF_driverImage::enableDirectAccess);
}

void ACCEL_disableAccess() {
  if (--GFX_reradoAccessNest == -1) CallEntry(&VBEAF_driverImage::disableDirectAccess);
}

void ACCEL_waitIdle() { CallEntry(&VBEAF_driverImage::waitIdle); }

void ACCEL_noAccess() {}
