/*
 * Times message lookups in a generated catalogue of 20,000 entries, for texts that are present and
 * texts that are not, and the loading of a generated preferences file. Both lookup benchmarks use
 * one translator, built on first use and kept until the process ends. Its cache and comparison
 * count therefore carry over between runs, so each run reports the difference from its own start.
 */
#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "../../tests/support/MOImage.h"
#include "framework/VuMOTranslator.h"
#include "logging/VuPreferences.h"

namespace
{
const int CATALOGUE_ENTRIES = 20000;

// Zero padding makes byte order equal number order: 42 gives "message.000042", which sorts before
// "message.000100".
std::string Key(int i)
{
    char key[32];
    snprintf(key, sizeof(key), "message.%06d", i);
    return key;
}

CVUMOTranslator& Catalogue()
{
    static CVUMOTranslator* translator = [] {
        MOImage::Entries entries;
        for (int i = 0; i < CATALOGUE_ENTRIES; ++i)
            entries.push_back(std::make_pair(Key(i), "traduction " + Key(i)));
        const std::vector<unsigned char> image = MOImage::Build(entries, false);
        CVUMOTranslator* t = new CVUMOTranslator();
        t->ReadBuffer(MOImage::Adoptable(image), static_cast<unsigned int>(image.size()));
        return t;
    }();
    return *translator;
}

std::vector<CVUString> Texts(int offset)
{
    std::vector<CVUString> texts;
    // 7919 shares no factor with 20000, so the 1,024 keys are distinct and scattered: 0, 7919,
    // 15838, then 23757 % 20000 = 3757. The count is a power of two, so callers can wrap their
    // index with & 1023.
    for (int i = 0; i < 1024; ++i)
        texts.push_back(CVUString(Key((i * 7919 + offset) % CATALOGUE_ENTRIES).c_str()));
    return texts;
}
} // namespace

// Found texts; after the first round every result comes from the cache.
static void BM_MOLookupHit(benchmark::State& state)
{
    CVUMOTranslator& translator = Catalogue();
    const std::vector<CVUString> texts = Texts(0);
    const unsigned long long before = translator.GetComparisonCount();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(translator.Translate(texts[i++ & 1023]));
    }
    state.counters["comparisons/lookup"] =
        static_cast<double>(translator.GetComparisonCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MOLookupHit);

// Texts that are not in the catalogue: a full binary search each time.
static void BM_MOLookupMiss(benchmark::State& state)
{
    CVUMOTranslator& translator = Catalogue();
    std::vector<CVUString> texts = Texts(0);
    // "message.000042x" sorts between entries 42 and 43, so a miss lands inside the catalogue and
    // not past one end.
    for (CVUString& text : texts)
        text.Append("x", 1);
    const unsigned long long before = translator.GetComparisonCount();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(translator.Translate(texts[i++ & 1023]));
    }
    state.counters["comparisons/lookup"] =
        static_cast<double>(translator.GetComparisonCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MOLookupMiss);

// Loading a preferences file of 5,000 lines.
static void BM_PreferencesLoad5000Lines(benchmark::State& state)
{
    char path[] = "/tmp/vuprefsbenchXXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    {
        // The inner scope closes the stream, which flushes every line to disk before the file is
        // loaded.
        std::ofstream out(path);
        for (int i = 0; i < 5000; ++i)
            out << "TAG_Component" << i << " = " << (i % 2 ? "WARNING" : "debug level " + std::to_string(i)) << "\n";
    }
    CVUPreferences preferences(path, false);
    for (auto _ : state)
    {
        preferences.Load();
        benchmark::DoNotOptimize(preferences.GetFilePath());
    }
    // The names written are all distinct, so this figure shows whether the whole file was parsed.
    state.counters["entries"] = static_cast<double>(preferences.GetNames().size());
    unlink(path);
}
BENCHMARK(BM_PreferencesLoad5000Lines)->Unit(benchmark::kMicrosecond);
