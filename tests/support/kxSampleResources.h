// The sample's engine resources (Data/resources.xml: shaders, programs, batchers) loaded into the
// fake engine, with the data root at Data/ while they load.
#pragma once

#include <gtest/gtest.h>

#include "engine/BaseResources.h"
#include "foundation/kxFolderControl.h"
#include "foundation/kxXmlDocument.h"
#include "support/kxFakeEngine.h"
#include "support/kxTestUtil.h"

namespace kxtest {

// An initialised fake engine holding the sample's resources; what loading prints is dropped.
class SampleResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.init();
        kxXmlDocument doc;
        ASSERT_TRUE(doc.read_file((source_dir() + "/Data/resources.xml").c_str()));
        kxFolderControl folders;
        folders.set_base_folder((source_dir() + "/Data/").c_str());
        capture_stdout([&] { engine.get_resources().load(doc.get_root()); });
    }
    kxFakeEngine engine;
};

}  // namespace kxtest
