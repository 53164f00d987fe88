// The metadata extraction wizards and the auto-increment wizard offscreen on the fake schema.
#include <gtest/gtest.h>
