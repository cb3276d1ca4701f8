// A display that cannot be reached ($DISPLAY names a server that is not there, the screen asked
// for): the program runs on the model alone instead of ending inside the screen library.
#include "platform/ui/shell.h"
#include "platform/ui/tests/test_util.h"

namespace plat::ui::test {
namespace {

TEST(NoDisplayTest, UnreachableDisplayRunsOnTheModel) {
  EXPECT_FALSE(WindowsOnScreen());
  const Hwnd h = CreateWindow(CreateParams{.cls = kStaticClass, .title = "still here", .style = WS_POPUP, .cx = 10, .cy = 10});
  ASSERT_NE(h, 0u);
  EXPECT_EQ(GetWindowText(h), "still here");
  EXPECT_TRUE(DestroyWindow(h));
}

}  // namespace
}  // namespace plat::ui::test
