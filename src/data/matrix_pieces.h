#pragma once

// One reading of a matrix text on several threads: a producer cuts the source into pieces of
// whole lines and counts them; workers convert pieces into rows. The few buffers go round
// between them, so memory stays bounded whatever the size of the text.

#include "data/correlation_matrix.h"
#include "data/matrix_reader.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tessaly {

class MatrixPieceReading {
public:
    MatrixPieceReading(const MatrixTextSource& source, std::int32_t count,
                       CorrelationMatrix& matrix, unsigned workers, std::size_t pieceBytes);
    ~MatrixPieceReading();
    MatrixPieceReading(const MatrixPieceReading&) = delete;
    MatrixPieceReading& operator=(const MatrixPieceReading&) = delete;

    // Cuts the whole source into pieces, then helps to read them.
    void Produce();
    void JoinWorkers();

    std::int32_t RowsRead() const { return rowsRead_.load(std::memory_order_relaxed); }
    void Abandon();
    bool Abandoned() const { return abandoned_.load(); }

    // After the workers were joined: the first failure in the text, as one thread reading line
    // by line would meet it; then a count of lines other than the matrix's size.
    void ThrowFailure() const;

private:
    struct Buffer {
        std::unique_ptr<char[]> data;
        std::size_t capacity = 0;

        explicit Buffer(std::size_t bytes) : data(new char[bytes]), capacity(bytes) {}
        // Twice as large, keeping the first used bytes.
        void Grow(std::size_t used);
    };

    // Whole lines at the start of a buffer, the first of them line firstLine (from 0).
    struct Piece {
        std::unique_ptr<Buffer> buffer;
        std::size_t bytes = 0;
        std::size_t firstLine = 0;
    };

    bool stopped(std::size_t line) const;
    void fail(std::size_t line, std::exception_ptr failure);
    std::unique_ptr<Buffer> takeBuffer();
    void giveBack(std::unique_ptr<Buffer> buffer);
    void hand(Piece piece, bool last);
    void startWorkers();
    bool fill(Buffer& buffer, std::size_t& used);
    void produce();
    void skipBlankRun(Buffer& buffer, std::size_t& used);
    void countBlankLines();
    bool streamLine(Buffer& buffer, std::size_t& used);
    void work();
    void read(const Piece& piece);

    const MatrixTextSource& source_;
    const std::int32_t count_;
    CorrelationMatrix& matrix_;
    const unsigned workers_;
    const std::size_t pieceBytes_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<Buffer>> free_;
    std::deque<Piece> ready_;
    unsigned buffersLeft_;
    bool produced_ = false;
    std::exception_ptr failure_;
    std::atomic<std::size_t> failedLine_;
    std::atomic<bool> abandoned_{false};
    std::atomic<std::int32_t> rowsRead_{0};
    std::size_t lines_ = 0;      // lines cut so far; the producer's own
    std::size_t blankLines_ = 0; // empty lines dropped since, which text may still follow
    std::vector<std::thread> threads_;
};

} // namespace tessaly
