#pragma once
#include <memory>

class NoticeListCellModel;
class NoticeListTableAdaptor;

// Row taps of the notice list. Optional: the adaptor calls it only when respondsToDidSelectModel().
class NoticeListTableAdaptorDelegate {
public:
    virtual ~NoticeListTableAdaptorDelegate() = default;
    virtual bool respondsToDidSelectModel() const { return false; }
    virtual void adaptor(NoticeListTableAdaptor&, const std::shared_ptr<NoticeListCellModel>&) {}
};
