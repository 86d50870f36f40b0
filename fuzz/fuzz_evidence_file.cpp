// Any evidence file is opened or refused with a message naming it, and what it answers for any
// pair or descriptor has one entry per dataset, or is refused the same way.
#include "data/errors.h"
#include "data/evidence_file.h"
#include "data/evidence_format.h"
#include "data/file_access.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using namespace tessaly;

namespace {

class MemoryReader : public FileReader {
public:
    explicit MemoryReader(std::string_view bytes) : bytes_(bytes) {}
    std::size_t Size() const override { return bytes_.size(); }
    long Read(char* buffer, std::size_t capacity) override {
        const std::size_t n = std::min(capacity, bytes_.size() - at_);
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        return static_cast<long>(n);
    }
    bool ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
        if (offset > bytes_.size() || size > bytes_.size() - offset)
            return false;
        if (size > 0) // an empty read may come with no buffer
            std::memcpy(buffer, bytes_.data() + offset, size);
        return true;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

class MemoryFolder : public FileAccess {
public:
    std::string bytes;
    std::unique_ptr<FileReader> OpenRegular(const std::string&) const override {
        return std::make_unique<MemoryReader>(bytes);
    }
};

void expectNamed(const TessalyError& e) {
    if (std::string_view(e.what()).rfind("/data/evidence.bin: ", 0) != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryFolder folder;
    folder.bytes.assign(reinterpret_cast<const char*>(data), size);
    // A file that says its own size gets past the first check, so the fuzzer reaches the rest.
    if (size >= kEvidenceHeaderBytes) {
        const std::uint64_t bytes = size;
        std::memcpy(folder.bytes.data() + kFileBytesAt, &bytes, sizeof bytes);
    }
    ScopedFileAccess scope(folder);
    try {
        const EvidenceFile evidence("/data/");
        const std::size_t datasets = evidence.Datasets().size();
        const std::size_t q = std::min<std::size_t>(evidence.Descriptors(), 4);
        for (std::size_t i = 0; i < q; ++i) {
            try {
                if (evidence.Descriptor(i).size() != datasets)
                    std::abort();
                for (std::size_t j = 0; j < q; ++j) {
                    if (i == j)
                        continue;
                    if (evidence.Pair(i, j).size() != datasets)
                        std::abort();
                    const PairSample sample = evidence.Sample(i, j);
                    if (sample.x.size() != sample.y.size() ||
                        sample.dataset.size() != sample.x.size())
                        std::abort();
                }
            } catch (const TessalyError& e) {
                expectNamed(e);
            }
        }
    } catch (const TessalyError& e) {
        expectNamed(e);
    }
    return 0;
}
