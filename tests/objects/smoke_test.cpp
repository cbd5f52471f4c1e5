/*
 * Builds one object and checks that its name reads back.
 */
#include <gtest/gtest.h>
#include "object.h"
TEST(Smoke, Builds) { tevo::object o("x"); EXPECT_STREQ(o.getName(), "x"); }
