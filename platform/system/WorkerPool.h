#pragma once

#include <functional>

namespace ov {

// Runs aTask(0) … aTask(aCount − 1) at the same time, task 0 on the calling thread and the others on
// the pool's threads (started on first use and kept), and returns when all are done. The first
// exception a task raises is raised again here after every task has finished. Calls from several
// threads are taken one at a time.
void RunInParallel(int aCount, const std::function<void(int)>& aTask);

} // namespace ov
