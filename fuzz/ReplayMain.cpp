// Runs a fuzz target's entry point over saved inputs (files, or every file of the folders given), so
// that the ordinary test build replays the corpus and every crash found so far. With "--mutations N"
// each input is also run N more times with seeded random damage (bit flips, byte changes, cuts and
// repeats): a short, fixed-count fuzzing run that needs no fuzzing engine. With "--grow BYTES EVERY",
// every EVERY-th input also runs once grown to at least BYTES by repeating a seeded piece of it, so that
// faults that need size are within reach too; OV_REPLAY_SAVE_GROWN names a folder that keeps them.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize);

namespace {

std::vector<uint8_t> Mutate(std::vector<uint8_t> aData, std::mt19937& aRandom) {
    const int edits = 1 + static_cast<int>(aRandom() % 4);
    for (int e = 0; e < edits && !aData.empty(); ++e) {
        const size_t at = aRandom() % aData.size();
        switch (aRandom() % 4) {
        case 0:
            aData[at] ^= static_cast<uint8_t>(1u << (aRandom() % 8));
            break;
        case 1:
            aData[at] = static_cast<uint8_t>(aRandom());
            break;
        case 2:
            aData.resize(at);
            break;
        default: {
            const size_t length = std::min<size_t>(aData.size() - at, 1 + aRandom() % 16);
            const std::vector<uint8_t> chunk(aData.begin() + static_cast<std::ptrdiff_t>(at),
                                             aData.begin() + static_cast<std::ptrdiff_t>(at + length));
            aData.insert(aData.begin() + static_cast<std::ptrdiff_t>(aRandom() % aData.size()), chunk.begin(),
                         chunk.end());
            break;
        }
        }
    }
    return aData;
}

// aData with a piece of it repeated at one place until it holds at least aBytes.
std::vector<uint8_t> Grow(const std::vector<uint8_t>& aData, size_t aBytes, std::mt19937& aRandom) {
    if (aData.empty())
        return std::vector<uint8_t>(aBytes, 'x');
    const size_t at = aRandom() % aData.size();
    const size_t length = std::min<size_t>(aData.size() - at, 1 + aRandom() % 64);
    std::vector<uint8_t> grown(aData.begin(), aData.begin() + static_cast<std::ptrdiff_t>(at));
    grown.reserve(aBytes + aData.size() + length);
    while (grown.size() + aData.size() - at < aBytes)
        grown.insert(grown.end(), aData.begin() + static_cast<std::ptrdiff_t>(at),
                     aData.begin() + static_cast<std::ptrdiff_t>(at + length));
    grown.insert(grown.end(), aData.begin() + static_cast<std::ptrdiff_t>(at), aData.end());
    return grown;
}

} // namespace

int main(int argc, char** argv) {
    int replayed = 0, mutations = 0, files = 0, growEvery = 0;
    size_t growBytes = 0;
    auto run = [&](const std::vector<uint8_t>& aData) {
        LLVMFuzzerTestOneInput(aData.data(), aData.size());
        ++replayed;
    };
    auto replay = [&](const std::filesystem::path& aFile) {
        std::ifstream in(aFile, std::ios::binary);
        const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        run(data);
        std::mt19937 random(static_cast<uint32_t>(replayed));
        for (int m = 0; m < mutations; ++m)
            run(Mutate(data, random));
        if (growEvery > 0 && files++ % growEvery == 0) {
            const std::vector<uint8_t> grown = Grow(data, growBytes, random);
            if (std::getenv("OV_REPLAY_SAVE_GROWN")) {
                std::ofstream out(std::string(std::getenv("OV_REPLAY_SAVE_GROWN")) + "/" +
                                      aFile.filename().string(),
                                  std::ios::binary);
                out.write(reinterpret_cast<const char*>(grown.data()),
                          static_cast<std::streamsize>(grown.size()));
            }
            run(grown);
        }
    };
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mutations") == 0 && i + 1 < argc) {
            mutations = std::atoi(argv[++i]);
            continue;
        }
        if (std::strcmp(argv[i], "--grow") == 0 && i + 2 < argc) {
            growBytes = static_cast<size_t>(std::atoll(argv[++i]));
            growEvery = std::max(1, std::atoi(argv[++i]));
            continue;
        }
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    replay(entry.path());
        } else {
            replay(path);
        }
    }
    std::printf("ran %d inputs\n", replayed);
    return replayed > 0 ? 0 : 1;
}
