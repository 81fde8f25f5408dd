#pragma once
#include <memory>
#include <string>

#include "Common/BaseViewController.h"
#include "Foundation/NSJSONSerialization.h"

class BaseRequest;
class UITableView;

// Base of the screens that show one record of the platform by its identifier (an organization, a fund).
// The record loads behind the loading overlay; a transport failure lays the error overlay over the
// screen, and a tap on it loads again. Without an identifier nothing is sent: the error overlay shows.
// An answer that cannot be shown gives the toast "解析服务器数据结构失败".
class RecordLoadingViewController : public BaseViewController {
public:
    void retryRequest() override;

protected:
    // Shows the loading overlay and asks for the record.
    void loadRecord();
    // A plain table filling the view, on a clear background, with nothing below its last row.
    std::shared_ptr<UITableView> addContentTable();

    virtual std::string recordId() const = 0;
    virtual std::shared_ptr<BaseRequest> recordRequest(const std::string& id) const = 0;
    // Reads the answer and takes its record; false when the answer is unusable.
    virtual bool showRecord(const JSON& answer) = 0;
    // Shows the rows as they are now, after any answer.
    virtual void reloadContent() = 0;

private:
    void recordDidArrive(const JSON& answer);
    void recordDidFail();
};
