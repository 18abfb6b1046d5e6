#include "ShellViewTestSupport.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(Layout, StartedWindowShowsItsControls)
{
    ShellRig rig;
    ASSERT_TRUE(rig.started);
    ShellViewsProbe p = rig.probe();
    EXPECT_EQ(p.twips("Picture1"), QRect(45, 30, 2505, 345));
    EXPECT_GT(p.list().RowCount(), 0);
}

}  // namespace
}  // namespace shell
