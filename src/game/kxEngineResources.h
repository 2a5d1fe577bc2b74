// The running engine's resource container: batcher and model definitions by name.
#pragma once

class BaseResources;
class kxBatcherData;

// Null when the engine keeps no container (the test doubles).
BaseResources* get_engine_resources();
// The definition of that name. A container without it prints
// "ERROR <who>: Can't find batcher data <name>" and gives null; no container gives null quietly.
const kxBatcherData* find_engine_batcher_data(const char* name, const char* who);
