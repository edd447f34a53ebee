#pragma once

// For the error window's tests on a server: a database on each engine as the
// module's "Data_Base" and the module-wide error window.

#include "errors/TF_Erro.h"
#include "support/ServerDatabase.h"

#include <memory>

namespace orbex::test {

class ErrorWindowOnServerBase : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        server = std::make_unique<ServerDatabase>(engine());   // the module's "Data_Base"
        errors::createErrorWindow();
    }
    void TearDown() override
    {
        errors::freeErrorWindow();
        server.reset();
    }

    std::unique_ptr<ServerDatabase> server;
};

} // namespace orbex::test
