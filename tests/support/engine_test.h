#pragma once

#include "tests/support/qstring_printer.h"
#include "tests/support/temp_home.h"
#include "platform/scripted_prompt.h"

#include <memory>

// A test of the engine definitions: a fresh home, the test engines of
// tests/fixtures/engines loaded into the product configuration store, no
// custom engine, an empty pattern table, one mission (index 0, id 7, results
// in the home's "Results" folder, domain "www.example.com") and scripted
// message boxes.
class EngineTest : public TempHomeTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<ScriptedPrompt> m_prompt;
};
