/*
 * Looks up resources through the global engine. Each call reads p_engine, so with no engine the
 * lookups give null and print nothing.
 */
#include "game/kxEngineResources.h"

#include <cstdio>

#include "engine/BaseResources.h"
#include "engine/kxEngine.h"
#include "foundation/kxDataReport.h"

BaseResources* get_engine_resources() { return p_engine ? &p_engine->get_resources() : nullptr; }

const kxBatcherData* find_engine_batcher_data(const char* name, const char* who) {
    BaseResources* resources = get_engine_resources();
    if (!resources) return nullptr;
    const kxBatcherData* data = resources->find_batcher_data(name);
    // The message is printed only when a container exists but lacks the name.
    if (!data) kxDataReport::print("ERROR %s: Can't find batcher data %s\n", who, name);
    return data;
}
