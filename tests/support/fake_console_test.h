// A test over the in-memory handles that starts from fresh process-wide I/O state: no handle
// state, no I/O result and no system error code.
#pragma once

#include <gtest/gtest.h>

#include "console/io_result.h"
#include "console/text_channel.h"
#include "tests/support/fake_platform.h"

namespace randtable {

class FakeConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { StartFresh(); }
  void TearDown() override { InOutRes = 0; }

  // The test's channel, bound to the handle as the start-up binds a standard channel.
  TextChannel& BindChannel(std::int32_t mode, Handle handle) {
    OpenStdIO(channel, mode, handle);
    return channel;
  }

  // The fresh state every case starts from; a test that runs many cases in a loop takes it anew
  // for each.
  static void StartFresh() {
    fake::Reset();
    InOutRes = 0;
    Errno = 0;
  }

  TextChannel channel{};
};

}  // namespace randtable
