// The fuzz harnesses without the fuzzer: each input named on the command line
// (a file, or a folder whose files are read in name order) goes through the
// harness once. A crash, a sanitizer report or a hang fails the run, so inputs
// that once broke a reader stay fixed. A run that finds no input fails too.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace
{
bool RunFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so that a read past it is caught.
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(data.empty() ? nullptr : data.data(), data.size());
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize != nullptr)
    {
        LLVMFuzzerInitialize(&argc, &argv);
    }
    int count = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path path(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(path, error))
        {
            std::vector<std::filesystem::path> files;
            for (const auto& entry : std::filesystem::directory_iterator(path))
            {
                // Hidden files (".gitkeep") are no inputs.
                if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                {
                    files.push_back(entry.path());
                }
            }
            std::sort(files.begin(), files.end());
            for (const auto& file : files)
            {
                ok = RunFile(file) && ok;
                ++count;
            }
        }
        else if (std::filesystem::exists(path, error))
        {
            ok = RunFile(path) && ok;
            ++count;
        }
        else
        {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            ok = false;
        }
    }
    std::printf("%d inputs replayed\n", count);
    if (count == 0)
    {
        // Missing seeds would otherwise pass as a clean run.
        std::fprintf(stderr, "no input to replay: name files or folders that hold some\n");
        return 1;
    }
    return ok ? 0 : 1;
}
