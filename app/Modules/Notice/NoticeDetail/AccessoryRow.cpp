/*
 * Static helpers that every attachment table uses. cell dequeues or creates an AccessoryCell and
 * configures it. downloadAddress and download turn an attachment's "file_path" and "name" into a
 * NetworkTools download. failureMessage turns a download's error into a toast. present opens the
 * stored file in a UIDocumentInteractionController. The caller must hold the returned controller,
 * because the summary handler references it only weakly.
 */
#include "Modules/Notice/NoticeDetail/AccessoryRow.h"

#include "Common/AppConst.h"
#include "Common/Request/ApiPaths.h"
#include "Foundation/NSURL.h"
#include "Modules/Notice/NoticeDetail/AccessoryCell.h"
#include "UIKit/UIDocumentInteractionController.h"
#include "UIKit/UITableView.h"

namespace {

// An empty string counts as missing, so no download starts with an empty name or path.
std::optional<std::string> nonEmptyText(const JSON& attachment, const char* key) {
    if (!attachment.is_object()) return std::nullopt;
    auto value = attachment.find(key);
    if (value == attachment.end() || !value->is_string() || value->get<std::string>().empty()) return std::nullopt;
    return value->get<std::string>();
}

}  // namespace

std::shared_ptr<AccessoryCell> AccessoryRow::cell(UITableView& tableView, const JSON& attachment,
                                                  bool widePictureTypes) {
    auto cell = std::dynamic_pointer_cast<AccessoryCell>(
        tableView.dequeueReusableCellWithIdentifier(AccessoryCell::kReuseIdentifier));
    // A dequeued cell of another class casts to null, and a fresh AccessoryCell is made in its
    // place.
    if (!cell) cell = std::make_shared<AccessoryCell>();
    cell->configureCell(attachment, widePictureTypes);
    return cell;
}

std::optional<std::string> AccessoryRow::downloadAddress(const JSON& attachment) {
    auto path = nonEmptyText(attachment, "file_path");
    if (!path) return std::nullopt;
    // Plain concatenation: no '/' is added between the base and the path.
    return attachmentBaseURLString() + *path;
}

bool AccessoryRow::download(const JSON& attachment, NetworkTools::Finished finished) {
    auto address = downloadAddress(attachment);
    auto name = nonEmptyText(attachment, "name");
    // Both values are checked before NetworkTools is reached, and documentDownload can still
    // refuse and return false.
    if (!address || !name) return false;
    return NetworkTools::shareInstance()->documentDownload(*address, *name, std::move(finished));
}

std::string AccessoryRow::failureMessage(const std::optional<NSError>& error) {
    // A finish with no error still counts as a network failure.
    if (!error) return AppConst::networkFailureString();
    // Tested before the wider NSCocoaErrorDomain check at 280, which would otherwise report a full
    // disk as kCannotStoreText.
    if (error->domain == NSCocoaErrorDomain && error->code == NSFileWriteOutOfSpaceError) return kStorageFullText;
    const bool notStored =
        error->domain == NSCocoaErrorDomain ||
        (error->domain == NSURLErrorDomain && error->code == NSURLErrorCannotWriteToFile) ||
        (error->domain == HTTPSessionManagerErrorDomain && error->code == HTTPSessionManagerErrorNoDestination);
    return notStored ? kCannotStoreText : AppConst::networkFailureString();
}

std::shared_ptr<UIDocumentInteractionController> AccessoryRow::present(
    const std::string& path, const std::shared_ptr<UIDocumentInteractionControllerDelegate>& delegate, UIView* inView) {
    auto controller = UIDocumentInteractionController::interactionControllerWithURL(NSURL::fileURLWithPath(path));
    if (!controller) return nullptr;
    controller->setDelegate(delegate);
    // Computed once and shared by the summary handler and the fallback menu at 301.
    const CGRect rect = inView ? inView->bounds() : CGRectZero;
    // A file the preview can only summarise (a kind it does not draw, or a file it finds it cannot draw): the
    // open-in menu over its summary is what the person can do with it.
    auto view = inView ? std::dynamic_pointer_cast<UIView>(inView->weak_from_this().lock()) : nullptr;
    // Captures are weak so that the handler stored in the controller does not keep the controller
    // or the view alive.
    controller->setPreviewSummaryHandler([shown = std::weak_ptr(controller), in = std::weak_ptr(view), rect] {
        auto menuOf = shown.lock();
        auto menuIn = in.lock();
        if (menuOf && menuIn) menuOf->presentOpenInMenuFromRect(rect, menuIn.get(), true);
    });
    // When no preview is shown, the open-in menu is tried next; nullptr when neither appears.
    if (!controller->presentPreviewAnimated(true))
        return controller->presentOpenInMenuFromRect(rect, inView, true) ? controller : nullptr;
    return controller;
}
