// Device state tables: layout of the states in the table, selection of the current state and
// resizing.
#include <gtest/gtest.h>

#include <vector>

#include "data/devstates.h"

using tevo::devstates;

namespace {

// Every table value, state by state.
std::vector<double> table(devstates& d, int vars) {
  std::vector<double> out;
  // Reading a state means selecting it, so the current selection is saved here and restored at the
  // end; tests can call this midway without losing their state.
  int keep = d.deviceState();
  for (int s = 0; s < d.deviceStates(); s++) {
    d.deviceState(s);
    for (int i = 0; i < vars; i++) out.push_back(d.deviceVar(i));
  }
  d.deviceState(keep);
  return out;
}

} // namespace

TEST(Devstates, EmptyTable) {
  devstates d;
  EXPECT_EQ(d.deviceStates(), 0);
  EXPECT_EQ(d.deviceState(), 0);
  // A negative variable count still leaves three states. Passing 0 to table() then keeps it from
  // reading any value.
  devstates negative(-2, 3);
  EXPECT_EQ(negative.deviceStates(), 3);
  EXPECT_TRUE(table(negative, 0).empty());
}

TEST(Devstates, StatesOccupyConsecutiveRows) {
  devstates d;
  d.deviceStates(2, 3);
  EXPECT_EQ(d.deviceStates(), 3);
  for (int s = 0; s < 3; s++) {
    d.deviceState(s);
    for (int i = 0; i < 2; i++) d.deviceVar(i) = 0;
  }
  d.deviceState(2);
  EXPECT_EQ(d.deviceState(), 2);
  d.deviceVar(1) = 5;
  // With two variables per state, variable 1 of state 2 is entry 2 * 2 + 1 = 5, the last of the
  // six.
  EXPECT_EQ(table(d, 2), (std::vector<double>{0, 0, 0, 0, 0, 5}));
  d.deviceState(0);
  d(1) = 7;
  EXPECT_EQ(table(d, 2), (std::vector<double>{0, 7, 0, 0, 0, 5}));
  EXPECT_EQ(d.deviceVar(1), 7);
  // Reads through the const reference follow the state selected through d: 7 in state 0, then 5
  // once state 2 is selected.
  const devstates& c = d;
  EXPECT_EQ(c.deviceVar(1), 7);
  EXPECT_EQ(c(1), 7);
  d.deviceState(2);
  EXPECT_EQ(c(1), 5);
}

TEST(Devstates, ConstructorSizesTheTable) {
  devstates d(1, 4);
  EXPECT_EQ(d.deviceStates(), 4);
  EXPECT_EQ(d.deviceState(), 0);
  for (int s = 0; s < 4; s++) {
    d.deviceState(s);
    d(0) = 10 + s;
  }
  EXPECT_EQ(table(d, 1), (std::vector<double>{10, 11, 12, 13}));
}

TEST(Devstates, ResizingDiscardsTheOldTableAndSelectsStateZero) {
  devstates d(2, 3);
  d.deviceState(2);
  d(0) = 1;
  // Both shapes hold six values, yet state 2 no longer exists among two states, so the selection
  // has to return to 0.
  d.deviceStates(3, 2);
  EXPECT_EQ(d.deviceStates(), 2);
  EXPECT_EQ(d.deviceState(), 0);
  for (int s = 0; s < 2; s++) {
    d.deviceState(s);
    // Each cell gets a different number, so rows that overlapped would show up as a wrong value in
    // the table.
    for (int i = 0; i < 3; i++) d(i) = s * 3 + i;
  }
  EXPECT_EQ(table(d, 3), (std::vector<double>{0, 1, 2, 3, 4, 5}));
  d.deviceState(1);
  d.deviceStates(1, 1);
  EXPECT_EQ(d.deviceState(), 0);
  d(0) = 9;
  EXPECT_EQ(table(d, 1), std::vector<double>{9});
}
