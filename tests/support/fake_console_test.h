// A test over the in-memory handles that starts from a fresh process: no handle state and the
// program's state as a process starts.
#pragma once

#include <gtest/gtest.h>

#include "console/io_result.h"
#include "console/text_channel.h"
#include "program/program_state.h"
#include "tests/support/fake_platform.h"

namespace randtable {

class FakeConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { StartFresh(); }
  void TearDown() override { ResetProgramState(); }

  // The test's channel, bound to the handle as the start-up binds a standard channel.
  TextChannel& BindChannel(std::int32_t mode, Handle handle) {
    OpenChannel(channel, mode, handle);
    return channel;
  }

  // The fresh state every case starts from; a test that runs many cases in a loop takes it anew
  // for each.
  static void StartFresh() {
    fake::Reset();
    ResetProgramState();
  }

  TextChannel channel{};
};

}  // namespace randtable
