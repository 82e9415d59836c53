// Runs a fuzz target's entry point over saved inputs (files, or every file of the folders given), so
// that the ordinary test build replays the corpus and every crash found so far. With "--mutations N"
// each input is also run N more times with seeded random damage (bit flips, byte changes, cuts and
// repeats): a short, fixed-count fuzzing run that needs no fuzzing engine.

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

} // namespace

int main(int argc, char** argv) {
    int replayed = 0, mutations = 0;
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
    };
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mutations") == 0 && i + 1 < argc) {
            mutations = std::atoi(argv[++i]);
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
