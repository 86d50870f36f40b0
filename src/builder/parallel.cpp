// Running a loop on the builder's worker threads.
#include "builder/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace tessaly {

unsigned WorkerCount() {
    return std::max(1u, std::thread::hardware_concurrency());
}

void ParallelFor(std::size_t count, const std::function<void(std::size_t)>& task) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex failureLock;

    auto work = [&] {
        for (;;) {
            // fetch_add hands each index to one thread. After a failure, tasks already running
            // finish, but no further one starts.
            const std::size_t i = next.fetch_add(1);
            if (i >= count || failed.load())
                return;
            try {
                task(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureLock);
                // Several tasks may fail at once; the lock and this test keep the first exception
                // stored.
                if (!failure)
                    failure = std::current_exception();
                failed.store(true);
            }
        }
    };

    // The calling thread works too: 3 tasks on 8 workers need 2 extra threads, and a count of 0
    // needs none.
    const std::size_t extra = std::min<std::size_t>(WorkerCount(), count) - (count > 0 ? 1 : 0);
    std::vector<std::thread> threads;
    threads.reserve(extra);
    for (std::size_t t = 0; t < extra; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    // All threads are joined by now, so failure is read without the lock.
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace tessaly
