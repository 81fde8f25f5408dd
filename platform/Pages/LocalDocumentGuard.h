#pragma once
#include <string>

// Keeps a document of the page's own bytes (blob:, data:) that the page went to by itself from running anything: the
// app decides whether it is shown (WebNavigate) and loads it itself. The browser makes such a document without asking
// the network, so nothing can hold it back on its way; instead script() runs first in every new document of the
// page (Page.addScriptToEvaluateOnNewDocument) and stops a top-level one before any of it is parsed. The app's own
// documents of bytes (a load without an address) go as data: addresses whose type carries a mark (ownType()) that
// only this process and the script know, and run.
//
//     LocalDocumentGuard guard;
//     client.send("Page.addScriptToEvaluateOnNewDocument", {{"source", guard.script()}}, session);
//     client.send("Page.navigate", {{"url", "data:" + guard.ownType("text/html") + ";base64," + bytes}}, session);
class LocalDocumentGuard {
public:
    LocalDocumentGuard();

    // The script that stops a top-level blob: or data: document without the mark.
    std::string script() const;
    // The media type of a base64 data: address (";base64," follows it), with the mark of the app's own document.
    std::string ownType(const std::string& type) const;

private:
    std::string mark_;
};
