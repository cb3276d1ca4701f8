// The simulated guard driver: loading by its file, the ring as the driver fills it, questions
// waiting for the reply with their tag, and the control socket devctl speaks.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/devices/control_socket.h"
#include "platform/devices/device.h"
#include "platform/devices/pelx_device.h"
#include "platform/devices/pelx_records.h"
#include "platform/root/root.h"
#include "platform/sync/event.h"
#include "platform/sync/wait.h"

namespace dev = plat::devices;
namespace pelx = plat::devices::pelx;
namespace psync = plat::sync;

namespace {

// Gives each test a driver file on drive C, an auto-reset event and a shared area, but leaves the
// driver unloaded until Link. The area is a member, so its address stays valid while the driver is
// attached to it.
class PelxDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::root::MakeTestRoot();
    dev::RegisterPelxDevice();
    std::string dir = plat::root::HostPath("c/PELLIX");
    mkdir(dir.c_str(), 0755);
    FILE* f = fopen((dir + "/PELX95.VXD").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    area_ = pelx::GuardSharedArea{};
    event_ = psync::NewEvent(psync::EventReset::kAuto, false);
    area_.eventHandle = dev::OpenVxdHandle(event_);
    // A value other than the default 0, so a test can tell that ATTACH copied it.
    area_.uncertifiedHandling = 2;
  }
  void TearDown() override {
    // The driver goes before the event it signals. A test that closes the handle itself sets it to
    // kInvalidDevice, so that it is not closed twice.
    if (handle_ != dev::kInvalidDevice) dev::CloseDevice(handle_);
    psync::Close(event_);
  }
  // Brings the driver to guarding in the order it needs: load by file, attach the area, start. The
  // first failure ends the chain and makes the result false.
  bool Link() {
    handle_ = dev::OpenDevice("\\\\.\\C:\\PELLIX\\PELX95.VXD");
    uintptr_t address = reinterpret_cast<uintptr_t>(&area_);
    return handle_ != dev::kInvalidDevice && Ioctl(pelx::kIoctlPelxAttach, &address, sizeof address) &&
           Ioctl(pelx::kIoctlPelxStart);
  }
  bool Ioctl(uint32_t code, const void* in = nullptr, uint32_t size = 0) {
    uint32_t got = 0;
    return dev::DeviceIoControl(handle_, code, in, size, nullptr, 0, &got);
  }
  dev::PelxRaise Raise(uint32_t code, const char* path = "C:\\DOC.DOC", uint32_t* tag = nullptr) {
    return dev::RaisePelxAlarm({code, path, "Concept"}, tag);
  }
  pelx::GuardSharedArea area_;
  psync::Handle event_ = 0;
  dev::DeviceHandle handle_ = dev::kInvalidDevice;
};

TEST_F(PelxDriver, LoadsFromItsFileOnlyAndUnloadsWhenTheAgentCloses) {
  // The class name matches, but no such file lies in that directory.
  EXPECT_EQ(dev::OpenDevice("\\\\.\\C:\\ELSEWHERE\\PELX95.VXD"), dev::kInvalidDevice);
  EXPECT_EQ(dev::LastError(), dev::kErrorFileNotFound);
  EXPECT_EQ(dev::OpenDevice("\\\\.\\PELX95"), dev::kInvalidDevice);  // not loaded
  EXPECT_EQ(Raise(1), dev::PelxRaise::kNotGuarding);
  ASSERT_TRUE(Link());
  dev::PelxDriverState s = dev::PelxState();
  EXPECT_TRUE(s.loaded && s.attached && s.started);
  EXPECT_EQ(s.uncertifiedHandling, 2u);

  // The configuration program reaches the loaded driver by its device name.
  dev::DeviceHandle cfg = dev::OpenDevice("\\\\.\\PELX95");
  ASSERT_NE(cfg, dev::kInvalidDevice);
  uint32_t word = pelx::kPelxControlBeginRead, got;
  EXPECT_TRUE(dev::DeviceIoControl(cfg, pelx::kIoctlPelxControl, &word, 4, nullptr, 0, &got));
  // Closing this handle leaves the driver loaded, so the word it received can still be read from
  // the state.
  dev::CloseDevice(cfg);
  EXPECT_EQ(dev::PelxState().controlWords, std::vector<uint32_t>{pelx::kPelxControlBeginRead});

  area_.uncertifiedHandling = 1;
  // The driver works on its own copy of the handling values, so the change counts from RELOAD on.
  EXPECT_TRUE(Ioctl(pelx::kIoctlPelxReload));
  EXPECT_EQ(dev::PelxState().uncertifiedHandling, 1u);
  EXPECT_FALSE(Ioctl(0x9999));
  EXPECT_TRUE(Ioctl(pelx::kIoctlPelxStop));
  dev::CloseDevice(handle_);
  handle_ = dev::kInvalidDevice;
  EXPECT_FALSE(dev::PelxState().loaded);
  EXPECT_EQ(dev::OpenDevice("\\\\.\\PELX95"), dev::kInvalidDevice);
}

TEST_F(PelxDriver, RingWrapsAndCountsWhatDoesNotFit) {
  ASSERT_TRUE(Link());
  // Write index at 24 with the agent caught up: the next alarm goes into slot 24.
  area_.writeIndex = area_.readIndex = 24;
  ASSERT_EQ(Raise(11, "C:\\A.DOC"), dev::PelxRaise::kWritten);
  // (24 + 1) modulo 25 slots is 0.
  EXPECT_EQ(area_.writeIndex, 0u);
  EXPECT_EQ(area_.ring[24].code, 11u);
  EXPECT_STREQ(area_.ring[24].path, "C:\\A.DOC");
  EXPECT_EQ(psync::Wait(event_, 0), psync::kWaitObject0);
  // 23 more make 24 waiting; the 25th is lost.
  for (int i = 0; i < 23; ++i) ASSERT_EQ(Raise(12), dev::PelxRaise::kWritten) << i;
  // Slots 24 and 0 to 22 are taken. One more would move the write index to 24, where the read
  // index stands, and a full ring would look empty.
  EXPECT_EQ(area_.writeIndex, 23u);
  EXPECT_EQ(Raise(12), dev::PelxRaise::kLost);
  EXPECT_EQ(area_.lostAlarms, 1);
  EXPECT_EQ(area_.writeIndex, 23u);
  // A path longer than the record is cut, never written past it.
  area_.readIndex = 23;
  ASSERT_EQ(Raise(1, std::string(400, 'x').c_str()), dev::PelxRaise::kWritten);
  // 259 characters and the closing zero fill the 260 bytes.
  EXPECT_EQ(strlen(area_.ring[23].path), pelx::kGuardPathSize - 1);
}

TEST_F(PelxDriver, QuestionWaitsForTheReplyWithItsTag) {
  ASSERT_TRUE(Link());
  uint32_t virusTag = 0, macroTag = 0;
  ASSERT_EQ(Raise(pelx::kAlarmVirusAsk, "C:\\V.DOC", &virusTag), dev::PelxRaise::kWritten);
  ASSERT_EQ(Raise(pelx::kAlarmMacrosAsk, "C:\\M.XLS", &macroTag), dev::PelxRaise::kWritten);
  EXPECT_NE(virusTag, macroTag);
  EXPECT_EQ(dev::PelxState().waitingTags, (std::vector<uint32_t>{virusTag, macroTag}));
  // Answering the second question first: the outcome describes that document.
  pelx::AlarmReply keep{pelx::kAlarmMacrosKeptOnRequest, macroTag};
  EXPECT_TRUE(Ioctl(pelx::kIoctlPelxReply, &keep, sizeof keep));
  // The questions took slots 0 and 1, so the first outcome lands in slot 2 and the second in slot
  // 3; path and virus name come from the question whose tag the reply carries.
  EXPECT_EQ(area_.ring[2].code, 706u);
  EXPECT_STREQ(area_.ring[2].path, "C:\\M.XLS");
  pelx::AlarmReply remove{pelx::kAlarmVirusRemovedOnRequest, virusTag};
  EXPECT_TRUE(Ioctl(pelx::kIoctlPelxReply, &remove, sizeof remove));
  EXPECT_EQ(area_.ring[3].code, 301u);
  EXPECT_STREQ(area_.ring[3].virusName, "Concept");
  EXPECT_TRUE(dev::PelxState().waitingTags.empty());
  // A reply for no waiting question is answered, and nothing is reported.
  EXPECT_TRUE(Ioctl(pelx::kIoctlPelxReply, &remove, sizeof remove));
  // Two questions and two outcomes; the repeated reply adds no record but is still listed among
  // the three replies.
  EXPECT_EQ(area_.writeIndex, 4u);
  EXPECT_EQ(dev::PelxState().replies.size(), 3u);
}

TEST_F(PelxDriver, ControlSocketRaisesAlarms) {
  std::string socket = dev::PelxControlSocketPath(getpid());
  // Before Link the send gives an empty string rather than one of the command's own answers.
  EXPECT_EQ(dev::SendControlCommand(socket, "alarm 1 C:\\X.DOC|Laroux"), "");  // not started
  ASSERT_TRUE(Link());
  std::string answer = dev::SendControlCommand(socket, "alarm 3 C:\\X.DOC|Laroux");
  ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
  // The text after "ok " is the tag that a later reply must carry.
  EXPECT_EQ(std::stoul(answer.substr(3)), area_.ring[0].requestTag);
  EXPECT_STREQ(area_.ring[0].virusName, "Laroux");
  EXPECT_EQ(dev::SendControlCommand(socket, "alarm x"), "error usage: alarm CODE PATH|VIRUS");
}

}  // namespace
