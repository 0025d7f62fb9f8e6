// Mission performance counters fed by the message layer.
#pragma once
#include <cstdint>

// A destroy message to victimId from killerId, counted before delivery.
void CountKill(int32_t victimId, int32_t killerId);
// Damage dealt by id.
void CountDamage(int32_t victimId, int32_t attackerId, int32_t amount);
