// Reading a matrix file: rows on every core, progress polled, fields by the number rule.
#include "data/matrix_reader.h"

#include "data/matrix_pieces.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace tessaly {

namespace {

constexpr unsigned kMaxWorkers = 8;
// How often the calling thread reports progress while others read.
constexpr std::chrono::milliseconds kProgressInterval(20);

} // namespace

std::optional<CorrelationMatrix> ReadMatrix(const MatrixTextSource& source, std::int32_t count,
                                            const std::function<bool(std::int32_t)>& progress,
                                            unsigned threads, std::size_t pieceBytes) {
    CorrelationMatrix matrix(static_cast<std::size_t>(count));
    // Asked once: the C library reads a file of the system's for it.
    static const unsigned kProcessorThreads = std::thread::hardware_concurrency();
    const unsigned processors = threads ? threads : kProcessorThreads;
    const unsigned workers = processors <= 1 ? 0 : std::min(processors, kMaxWorkers);
    MatrixPieceReading reading(source, count, matrix, workers, pieceBytes);
    if (!progress) {
        reading.Produce();
        reading.JoinWorkers();
    } else {
        // The calling thread only reports, while another one produces.
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::thread producer([&] {
            reading.Produce();
            reading.JoinWorkers();
            const std::lock_guard lock(mutex);
            done = true;
            finished.notify_one();
        });
        std::unique_lock lock(mutex);
        while (!finished.wait_for(lock, kProgressInterval, [&] { return done; })) {
            lock.unlock();
            if (!reading.Abandoned() && !progress(reading.RowsRead()))
                reading.Abandon();
            lock.lock();
        }
        lock.unlock();
        producer.join();
    }
    reading.ThrowFailure();
    if (reading.Abandoned())
        return std::nullopt;
    if (progress && !progress(count))
        return std::nullopt;
    return matrix;
}

std::optional<CorrelationMatrix> ReadMatrix(std::string_view contents, std::int32_t count,
                                            const std::function<bool(std::int32_t)>& progress,
                                            unsigned threads) {
    std::size_t at = 0;
    const MatrixTextSource source = [&](char* buffer, std::size_t capacity) {
        const std::size_t n = std::min(capacity, contents.size() - at);
        std::memcpy(buffer, contents.data() + at, n);
        at += n;
        return n;
    };
    // A small text needs no buffer larger than itself (and one byte more, to see its end).
    return ReadMatrix(source, count, progress, threads,
                      std::min(kMatrixPieceBytes, contents.size() + 1));
}

} // namespace tessaly
