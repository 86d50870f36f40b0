#pragma once

// The builder's worker threads.

#include <cstddef>
#include <functional>

namespace tessaly {

// Number of worker threads the builder uses: the processor's hardware threads, at least 1.
unsigned WorkerCount();

// Runs task(0) .. task(count - 1) on up to WorkerCount() threads, the calling thread included;
// tasks are handed out in order as threads become free. The first exception a task throws is
// rethrown here after all threads have stopped; tasks not yet started are then skipped.
void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& task);

} // namespace tessaly
