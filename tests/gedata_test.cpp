// The frameworks' GeData before the host's table is installed.
#include <gtest/gtest.h>

#include "c4d/gedata.h"

namespace {

TEST(GeDataTest, StartsEmptyAndLeavesItsContentsAloneWithoutTheHostTable) {
  const C4DOS_Gd* installed = t_C4DOS_Gd;
  t_C4DOS_Gd = nullptr;
  int contents = 0;
  {
    GeData data;
    EXPECT_EQ(data.GetType(), 0);
    EXPECT_EQ(data.Raw()->value, nullptr);
    data.Raw()->type = 15;
    data.Raw()->value = &contents;
    EXPECT_EQ(data.GetType(), 15);
  }  // nothing to release the contents through: the destructor must not call
  t_C4DOS_Gd = installed;
}

}  // namespace
