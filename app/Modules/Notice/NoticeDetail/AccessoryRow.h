#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Foundation/NSJSONSerialization.h"
#include "Modules/Notice/NoticeDetail/NetworkTools.h"

class AccessoryCell;
class UIDocumentInteractionController;
class UIDocumentInteractionControllerDelegate;
class UITableView;
class UIView;

// What every attachment table shares: its metrics, its cells, the download of a tapped attachment and
// the showing of the stored file.
class AccessoryRow {
public:
    AccessoryRow() = delete;

    static constexpr double kRowHeight = 60;
    static constexpr double kHeaderHeight = 44;
    static constexpr const char* kHeaderTitle = "附件";
    // What a failed download tells the person when the disk is full, and when the file cannot be stored
    // for another reason (a read-only or refused folder).
    static constexpr const char* kStorageFullText = "存储空间不足";
    static constexpr const char* kCannotStoreText = "无法保存附件";

    // A configured cell, dequeued under "cell" or new.
    static std::shared_ptr<AccessoryCell> cell(UITableView& tableView, const JSON& attachment, bool widePictureTypes);

    // The attachment base address followed directly by a non-empty "file_path"; nothing otherwise.
    static std::optional<std::string> downloadAddress(const JSON& attachment);
    // Starts the download of the attachment into the documents folder under its "name". False (and
    // `finished` never called) when the attachment has no usable name or file path.
    static bool download(const JSON& attachment, NetworkTools::Finished finished);

    // The toast of a failed download: the storage's own failures are named as such, anything else is the
    // network's.
    static std::string failureMessage(const std::optional<NSError>& error);

    // Shows the stored file: its preview, with its open-in menu over it when the preview can show only the
    // file's summary; without a preview, its open-in menu from the view's bounds. The controller when
    // anything is shown, else nullptr.
    static std::shared_ptr<UIDocumentInteractionController> present(
        const std::string& path, const std::shared_ptr<UIDocumentInteractionControllerDelegate>& delegate,
        UIView* inView);
};
