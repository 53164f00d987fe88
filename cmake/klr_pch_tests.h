// The GoogleTest part of the precompiled header of the test programs that link Qt Widgets
#pragma once
#ifdef __cplusplus
#include <gtest/gtest.h>
#endif
