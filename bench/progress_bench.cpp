// The progress's save against the durable write of as many bytes (temporary file, fsync,
// rename, folder fsync) and its load against one fread of them, and one
// progress update of 32 quests against a plain loop over flat arrays of the same statuses.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/kxBinaryFileMemory.h"
#include "kxBenchFiles.h"
#include "foundation/kxFolderControl.h"
#include "game/kxGameProgress.h"
#include "game/kxWorldEventList.h"
#include "world/kxWorldDatabase.h"

namespace {

class Bytes {
public:
    void i(int v) { text.append(reinterpret_cast<const char*>(&v), 4); }
    void s(const std::string& t) {
        i(static_cast<int>(t.size()));
        text += t;
    }
    std::string text;
};

// 32 quests of 16 statuses: items 0..5 (count 2^30), talks 6..10 (character 100 + n, room
// 1), gathers 11..15 (yard n, count 2^30), each opening nothing.
void fill_quests(kxWorldDatabase& db) {
    for (int q = 0; q < 32; ++q) {
        kxQuestData* quest = db.add_quest();
        quest->id_name.id = q + 1;
        for (int n = 0; n < 16; ++n) {
            kxQuestStatus& s = quest->statuses[quest->status_count++];
            s.id = n + 1;
            s.type = n < 6 ? kxQuestStatus::TYPE_ITEM : (n < 11 ? kxQuestStatus::TYPE_TALK : kxQuestStatus::TYPE_GATHER);
            s.target_id = s.type == kxQuestStatus::TYPE_TALK ? 100 + n : n;
            s.room_id = 1;
            s.count = s.type == kxQuestStatus::TYPE_TALK ? 1 : 1 << 30;
        }
    }
}

// A full progress as a save: 512 pairs, 1,024 variables, 1,024 object states, 64 completed
// quests, 32 quest states of 16 open and 16 done statuses (the quest's own 16: a load leaves out
// a status its quest lacks, with a line).
std::string full_save() {
    Bytes b;
    for (int v : {1, 216000, 1, 3, 4, 13, -1, 1, 2, 3, 4, 5, 100, 300}) b.i(v);
    b.i(1024);
    for (int i = 0; i < 1024; ++i) {
        b.s("variable_" + std::to_string(i));
        b.i(i);
    }
    b.i(32);
    for (int i = 0; i < 32; ++i) {
        b.s("npc_" + std::to_string(i));
        b.i(i);
    }
    b.i(1024);
    for (int i = 0; i < 1024; ++i)
        for (int v : {i / 64, i, 1, 0, 1, -1, -1, -1, -2}) b.i(v);
    b.i(512);
    for (int i = 0; i < 512; ++i) b.i(i), b.i(1);
    b.i(64);
    for (int i = 0; i < 64; ++i) b.i(1000 + i);
    b.i(32);
    for (int q = 0; q < 32; ++q) {
        b.i(q + 1);
        b.i(16);
        for (int n = 0; n < 16; ++n) b.i(n + 1);
        b.i(16);
        for (int n = 0; n < 16; ++n) b.i(n + 1), b.i(0);
    }
    return b.text;
}

// The full progress read from its save; a set-up whose save does not read whole, or loses a
// quest status, stops the run.
struct World {
    kxBenchFolder folder;
    std::string root = folder.path();
    kxFolderControl folders;
    std::unique_ptr<kxWorldDatabase> db{new kxWorldDatabase()};
    kxWorldEventList events;
    std::unique_ptr<kxGameProgress> progress{new kxGameProgress()};
    std::string bytes = full_save();

    World() {
        std::filesystem::create_directories(root + "/Savedata");
        folders.set_base_folder((root + "/").c_str());
        fill_quests(*db);
        progress->attach(db.get(), &events);
        kx_bench_check(kxBinaryFileMemory::read_whole(bytes, [&](kxBinaryFile& f) { progress->serialize(f); }),
                       "the full save did not read");
        kx_bench_check(progress->save_game(1) && progress->load_game(1) && whole(), "the full save did not load whole");
    }
    // Every quest state kept with its 16 done and 16 open statuses.
    bool whole() const {
        if (progress->get_quest_state_count() != 32) return false;
        for (int q = 0; q < 32; ++q) {
            const kxQuestState& s = progress->get_quest_state(q);
            if (s.get_done_count() != 16 || s.get_open_count() != 16) return false;
        }
        return true;
    }
};

World& world() {
    static World w;
    return w;
}

void BM_SaveGame(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) benchmark::DoNotOptimize(w.progress->save_game(0));
    state.counters["bytes"] = static_cast<double>(w.bytes.size());
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMicrosecond);

void BM_LoadGame(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) benchmark::DoNotOptimize(w.progress->load_game(1));
    if (!w.whole()) state.SkipWithError("the save did not load whole");
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMicrosecond);

// The limit of a durable save: the same bytes written to a temporary file beside the save,
// flushed to disk, renamed over the old file, and the folder flushed, as every save must.
bool write_durably(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    const std::string folder = path.substr(0, path.find_last_of('/'));
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ok = fsync(dir) == 0 && ok;
        close(dir);
    }
    return ok;
}

void BM_DurableWriteLimit(benchmark::State& state) {
    World& w = world();
    const std::string path = w.root + "/Savedata/plain.bin";
    for (auto _ : state) benchmark::DoNotOptimize(write_durably(path, w.bytes));
}
BENCHMARK(BM_DurableWriteLimit)->Unit(benchmark::kMicrosecond);

// The save and the durable write in turn, each iteration, so that the disk's and the machine's
// load falls on both alike: each side's mean and their ratio (the goal: 1.25 or less).
void BM_SaveInTurnWithDurableWrite(benchmark::State& state) {
    World& w = world();
    const std::string path = w.root + "/Savedata/plain.bin";
    double ours = 0.0, plain = 0.0;
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        if (!w.progress->save_game(0)) state.SkipWithError("save failed");
        const auto b = std::chrono::steady_clock::now();
        if (!write_durably(path, w.bytes)) state.SkipWithError("write failed");
        const auto c = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(b - a).count();
        plain += std::chrono::duration<double>(c - b).count();
    }
    const double k = static_cast<double>(state.iterations());
    state.counters["save_us"] = ours * 1e6 / k;
    state.counters["durable_write_us"] = plain * 1e6 / k;
    state.counters["save/write"] = ours / plain;
}
BENCHMARK(BM_SaveInTurnWithDurableWrite)->Unit(benchmark::kMicrosecond);

void BM_FreadLimit(benchmark::State& state) {
    World& w = world();
    const std::string path = w.root + "/Savedata/plain.bin";
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(w.bytes.data(), 1, w.bytes.size(), f);
    fclose(f);
    std::vector<char> buffer(w.bytes.size());
    for (auto _ : state) {
        FILE* in = fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(fread(buffer.data(), 1, buffer.size(), in));
        fclose(in);
    }
}
BENCHMARK(BM_FreadLimit)->Unit(benchmark::kMicrosecond);

// 64 object events: activations that match no talk (room 2), item units, yard counts.
void post_events(kxWorldEventList& events) {
    events.clear();
    for (int e = 0; e < 64; ++e) {
        if (e % 3 == 0) events.add_activate_event(2, 100 + 6 + e % 5);
        if (e % 3 == 1) events.add_item_event(e % 6, 1);
        if (e % 3 == 2) events.add_yard_event(1, 11 + e % 5, e);
    }
}

void BM_ProgressUpdate(benchmark::State& state) {
    World& w = world();
    post_events(w.events);
    for (auto _ : state) {
        w.progress->update();
        benchmark::DoNotOptimize(w.progress->get_play_timer());
    }
    if (w.progress->get_quest_state_count() != 32) fprintf(stderr, "a quest finished\n");
}
BENCHMARK(BM_ProgressUpdate);

// The limit: the same statuses as flat arrays, the same matching rules.
void BM_UpdateLimit(benchmark::State& state) {
    World& w = world();
    post_events(w.events);
    int type[32][16], target[32][16], room[32][16], count[32][16], value[32][16];
    for (int q = 0; q < 32; ++q)
        for (int n = 0; n < 16; ++n) {
            const kxQuestStatus& s = w.db->get_quest(q).statuses[n];
            type[q][n] = s.type, target[q][n] = s.target_id, room[q][n] = s.room_id, count[q][n] = s.count, value[q][n] = 0;
        }
    int completed = 0;
    for (auto _ : state) {
        for (int q = 0; q < 32; ++q) {
            for (int e = 0; e < w.events.get_object_event_count(); ++e) {
                const kxWorldEvent& ev = w.events.get_object_event(e);
                for (int n = 0; n < 16; ++n) {
                    if (ev.kind == 0 && type[q][n] == 1 && target[q][n] == ev.first && room[q][n] == ev.second) {
                        ++completed;
                        break;
                    }
                    if (ev.kind == 1 && type[q][n] == 0 && target[q][n] == ev.first) {
                        value[q][n] += ev.second;
                        completed += value[q][n] >= count[q][n];
                        break;
                    }
                    if (ev.kind == 2 && type[q][n] == 3 && target[q][n] == ev.first) {
                        value[q][n] = ev.third;
                        completed += value[q][n] >= count[q][n];
                        break;
                    }
                }
            }
        }
        benchmark::DoNotOptimize(completed);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UpdateLimit);

}  // namespace

BENCHMARK_MAIN();
