#pragma once
#include <gtest/gtest.h>

class UILabel;
class UIView;

// A one-line label whose text is longer than its room: it draws a line ending with "…" no wider than its bounds.
::testing::AssertionResult endsWithEllipsisInside(const UILabel& label);
// The first view ends (right edge) at or before the second begins, both seen from `common`.
::testing::AssertionResult endsBefore(const UIView& first, const UIView& second, const UIView& common);
// The view lies between the left and right edges of `room`, both seen from `common`.
::testing::AssertionResult liesAcrossWithin(const UIView& view, const UIView& room, const UIView& common);
