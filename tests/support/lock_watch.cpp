// Every test program that reaches the device fails when the device's lock checks found anything: an
// inversion, a rule broken, a release by a non-holder, a lock deleted or left held.
#include <gtest/gtest.h>
#include "control.h"

namespace {

std::string narrow(const WCHAR* text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &bytes[0], size, nullptr, nullptr);
    return bytes;
}

int seen;
std::vector<std::string> found;

void collect(const std::string& during)
{
    WCHAR failure[1024];
    for (; deviceLockFailure(seen, failure, 1024); ++seen)
        found.push_back(during + narrow(failure));
}

// Each failure is named after the test during which it was found.
class LockListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        collect(std::string(test.test_suite_name()) + "." + test.name() + ": ");
    }
};

// The failures fail the program at its end, when nothing can add more.
class LockEnvironment : public ::testing::Environment {
    void TearDown() override
    {
        collect("");
        for (const std::string& failure : found)
            ADD_FAILURE() << failure;
    }
};

// Registered before main; gtest owns both.
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new LockListener);
    ::testing::AddGlobalTestEnvironment(new LockEnvironment);
    return true;
}();

}  // namespace
