/*
 * Checks that description() puts the class name and the object's address, formatted as printf's %p
 * prints it, between angle brackets after a colon.
 */
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "Foundation/NSObject.h"

namespace {

class Sample : public NSObject {};

std::string printedAddress(const void* address) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", address);
    return text;
}

TEST(ObjectDescription, NamesTheClassAndTheAddressAsPrintfPrintsIt) {
    const auto first = std::make_shared<Sample>();
    const auto second = std::make_shared<NSObject>();
    // Sample sits in an unnamed namespace, so its printed name keeps that qualifier.
    EXPECT_EQ(first->description(), "<(anonymous namespace)::Sample: " + printedAddress(first.get()) + ">");
    EXPECT_EQ(second->description(), "<NSObject: " + printedAddress(second.get()) + ">");
}

}  // namespace
