#include "GFX/drivers/accel/vbeaf.h"

#include "GFX/drivers/accel/accel_callout.h"

VBEAF_driverImage* ACCEL_driver = nullptr;
int32_t VBEAF_lastStatus = 0;
uint8_t VBEAF_bankStub[pcvideo::accel_layout::kBankStubSize];
pcvideo::AccelRegisterBlockEntry ACCEL_callTarget = nullptr;
