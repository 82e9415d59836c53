#pragma once

#include <cstdint>

namespace ov {

// Total physical memory in bytes, or 0 when the system does not tell.
uint64_t GetTotalPhysicalMemory();

// Physical processor cores (hyper-threads of one core count once); at least 1.
int GetProcessorCoreCount();

} // namespace ov
