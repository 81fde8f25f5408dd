#pragma once
#include <memory>
#include <string>

#include "Foundation/NSObject.h"

enum class UIUserInterfaceIdiom { Unspecified = -1, Phone = 0, Pad = 1 };

// The device: model "iPhone", system "iOS" version "9.0", the hardware identifier from uname's machine
// field. Tests may set every value.
class UIDevice : public NSObject {
public:
    static std::shared_ptr<UIDevice> currentDevice();
    static void resetForTesting();

    UIDevice();

    const std::string& model() const { return model_; }
    void setModel(std::string model) { model_ = std::move(model); }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& systemName() const { return systemName_; }
    const std::string& systemVersion() const { return systemVersion_; }
    void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }
    // The hardware identifier (the `machine` field of uname, e.g. "x86_64").
    const std::string& machineIdentifier() const { return machineIdentifier_; }
    void setMachineIdentifier(std::string identifier) { machineIdentifier_ = std::move(identifier); }
    UIUserInterfaceIdiom userInterfaceIdiom() const { return idiom_; }
    void setUserInterfaceIdiom(UIUserInterfaceIdiom idiom) { idiom_ = idiom; }

private:
    std::string model_ = "iPhone";
    std::string name_ = "iPhone";
    std::string systemName_ = "iOS";
    std::string systemVersion_ = "9.0";
    std::string machineIdentifier_;
    UIUserInterfaceIdiom idiom_ = UIUserInterfaceIdiom::Phone;
};
