// The fixture the data provider tests share: the includes they all need and
// a test database that a test fills in SetUp and then binds as the gateway.
// The tests live in rovenna::testing, where the readers of provider_entry.h
// and the pieces of support/test_support.h are at hand.
#pragma once

#include <gtest/gtest.h>

#include "functions/provider_entry.h"
#include "rovenna/error.h"
#include "support/test_support.h"

namespace rovenna::testing {

class ProviderTest : public ::testing::Test {
 protected:
  TestDatabase db_;
};

}  // namespace rovenna::testing
