#pragma once
#include <string>

// The app's bundle resources in the source tree (pictures, nibs, property lists, texts).
const std::string& appResourcesFolder();
