// Replays the seed corpus of the world data's fuzz targets (Tiled reader, base.bin reader,
// script loader, the record files world.xml names, area objects and caches, a room's Tiled
// objects) through their entry functions, so every seed runs in the ordinary and
// sanitizer test runs too.
#include <gtest/gtest.h>

#include "../../fuzz/kxWorldDataFuzzEntries.h"
#include "../../fuzz/kxWorldFuzzEntries.h"
#include "support/kxFuzzReplay.h"

TEST(WorldFuzzCorpus, Tiled) {
    kxtest::replay_fuzz_corpus("tiled_fuzz", kxfuzz::tiled_entry);
    kxXmlDocument::set_parse_error_handler(nullptr);
}

TEST(WorldFuzzCorpus, WorldCache) { kxtest::replay_fuzz_corpus("world_cache_fuzz", kxfuzz::world_cache_entry); }

TEST(WorldFuzzCorpus, Script) { kxtest::replay_fuzz_corpus("script_fuzz", kxfuzz::script_entry); }

TEST(WorldFuzzCorpus, WorldRecords) {
    kxtest::replay_fuzz_corpus("world_records_fuzz", kxfuzz::world_records_entry);
    kxXmlDocument::set_parse_error_handler(nullptr);
}

TEST(WorldFuzzCorpus, AreaObjects) {
    kxtest::replay_fuzz_corpus("area_objects_fuzz", kxfuzz::area_objects_entry);
    kxXmlDocument::set_parse_error_handler(nullptr);
}

TEST(WorldFuzzCorpus, RoomContent) {
    kxtest::replay_fuzz_corpus("room_content_fuzz", kxfuzz::room_content_entry);
    kxXmlDocument::set_parse_error_handler(nullptr);
}
