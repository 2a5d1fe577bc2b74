// Loading a 10 MB XML file through kxXmlDocument (file read, line joining, nesting guard,
// parse) against rapidxml's parse alone on the same text already in memory, each side with
// its document and buffer made once and warm.
#include <benchmark/benchmark.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/kxXmlDocument.h"
#include "kxBenchFiles.h"

namespace {

// A world-like file: areas of rooms with attributes of every kind, one element per line.
const std::string& sample_text() {
    static std::string text;
    if (!text.empty()) return text;
    text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<world name=\"bench\">\r\n";
    char line[512];
    for (int area = 0; text.size() < 10u * 1024 * 1024; ++area) {
        snprintf(line, sizeof(line), "\t<area id=\"%d\" name=\"area_%d\" music=\"song_%d.ogg\">\r\n", area, area, area % 7);
        text += line;
        for (int room = 0; room < 40; ++room) {
            snprintf(line, sizeof(line),
                     "\t\t<room id=\"%d\" name=\"room %d of %d\" x=\"%d\" y=\"%d\" w=\"%d.5\" h=\"12\" "
                     "r=\"%d\" g=\"128\" b=\"0\" visible=\"yes\" script=\"enter_%d\"/>\r\n",
                     room, room, area, room * 3, -room, room % 9, (room * 37) % 256, room);
            text += line;
        }
        text += "\t\t<note>Rooms &amp; corridors</note>\r\n\t</area>\r\n";
    }
    text += "</world>\r\n";
    return text;
}

// The sample file lives in a temporary folder removed at exit.
const std::string& sample_path() {
    static kxBenchFolder folder;
    static std::string path;
    if (!path.empty()) return path;
    path = folder.file("world.xml");
    write_text(path, sample_text());
    return path;
}

// Both sides alike: one document and one text buffer, allocated and warmed by a first load
// before the timing, as a loader that reads file after file keeps them; each timed load drops
// the previous tree and parses anew.
void BM_XmlDocumentReadFile(benchmark::State& state) {
    const std::string& path = sample_path();
    kxXmlDocument doc;
    if (!doc.read_file(path.c_str())) state.SkipWithError("read failed");
    for (auto _ : state) {
        if (!doc.read_file(path.c_str())) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(doc.get_root().get_child("area").get_int("id"));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sample_text().size()));
}
BENCHMARK(BM_XmlDocumentReadFile)->Unit(benchmark::kMillisecond);

// rapidxml alone, on the same text with its line ends already removed (the copy back into the
// buffer it parses in place is outside the timing: the other side reads the file instead).
void BM_RapidxmlParse(benchmark::State& state) {
    std::string joined;
    for (char c : sample_text()) {
        if (c != '\r' && c != '\n') joined += c;
    }
    std::unique_ptr<char[]> work(new char[joined.size() + 1]);
    auto doc = std::make_unique<rapidxml::xml_document<char>>();
    memcpy(work.get(), joined.c_str(), joined.size() + 1);
    doc->parse<rapidxml::parse_no_data_nodes | rapidxml::parse_declaration_node>(work.get());
    for (auto _ : state) {
        state.PauseTiming();
        memcpy(work.get(), joined.c_str(), joined.size() + 1);
        state.ResumeTiming();
        doc->clear();
        doc->parse<rapidxml::parse_no_data_nodes | rapidxml::parse_declaration_node>(work.get());
        benchmark::DoNotOptimize(doc->first_node());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sample_text().size()));
}
BENCHMARK(BM_RapidxmlParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
