#pragma once
#include <cstdint>

class ComboBox;

// Hears which row of a ComboBox was chosen. Optional: the box calls comboBox only when
// respondsToDidClickAtIndex answers true.
class ComboBoxDelegate {
public:
    virtual ~ComboBoxDelegate() = default;
    virtual bool respondsToDidClickAtIndex() const { return false; }
    virtual void comboBox(ComboBox& box, int64_t didClickAtIndex) {}
};
